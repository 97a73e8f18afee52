// The update pages' controller: its meta-object as the pages see it, its feeds, buttons, records
// and queries.
#include "AppTestSupport.h"
#include "support/Eventually.h"

#include "app/scenecontroller/SceneController.h"
#include "app/UpdateSceneController.h"
#include "domain/SceneIds.h"
#include "domain/TranslatorStack.h"
#include "core/ini/inihelper.h"
#include "managers/scene/IHSceneListener.h"
#include "platform/HPlatformInterface.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QUrl>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using ::testing::ElementsAre;

namespace {

// The controller is one process-wide instance, so values set by one test are still there in the
// next. A test must therefore set the state it starts from, and undo whatever points at its own
// locals, before it ends.
UpdateSceneController& pages()
{
    return *UpdateSceneController::getInstance();
}

// Counts a signal of the controller and keeps its last int argument.
class SignalCount : public QObject {
public:
    // Takes signals of other shapes and leaves last at -1. For a signal with a single int argument
    // both constructors fit equally well, and C++ then prefers the one that is not a template, so
    // the value is not lost.
    template <typename Signal>
    explicit SignalCount(Signal signal)
    {
        // Passing this as the context object ties the connection to the counter's lifetime. A
        // counter made inside a loop is disconnected at the end of its round, so it neither counts
        // later rounds nor writes to freed memory.
        QObject::connect(&pages(), signal, this, [this] { ++count; });
    }
    SignalCount(void (UpdateSceneController::*signal)(int))
    {
        QObject::connect(&pages(), signal, this, [this](int value) {
            ++count;
            last = value;
        });
    }
    int count = 0;
    // Starts at -1 so that a signal that never came can be told from one that carried 0, a value
    // several feeds really send.
    int last = -1;
};

// Records the forwarded events.
class PageEvents : public IHSceneListener {
public:
    void onUpdateSceneState(int state, int type) override
    {
        lines.push_back("state " + std::to_string(state) + "/" + std::to_string(type));
    }
    void onUpdatePageSceneState(int page, int action) override
    {
        lines.push_back("page " + std::to_string(page) + "/" + std::to_string(action));
    }
    std::vector<std::string> lines;
};

// ---- The interface: one table, in declaration order ----

struct PropertyRow {
    // The fields follow the order in which the test prints a row, so a failed comparison shows
    // directly which part differs.
    const char* name;
    const char* type;
    // An empty text is printed as "-" on the expected side, the same mark the test uses for a
    // property whose meta-object entry has no notify signal.
    const char* notify; // "" without a change signal
    bool readable;
    bool writable;
    bool constant;
};

// Order counts: the list is compared element by element with the meta-object, so a new property
// belongs at the place of its declaration. The type is the one declared for the property, which
// can differ from the getter's: nDownloadPrograss is an int, while getDownloadPrograss returns a
// double. nUnzipProgress is write-only and has no notify signal, although
// unzipProgressChanged(int) exists.
const PropertyRow kProperties[] = {
    {"downloadErrorCode", "QString", "", true, false, false},
    {"nDeviceConnect", "int", "deviceConnectChanged()", true, true, false},
    {"nUpdateStatus", "int", "updateStatusChanged()", true, true, false},
    {"nTotalSize", "ulong", "totalSizeChanged()", true, true, false},
    {"nReceiveSize", "ulong", "receiveSizeChanged()", true, true, false},
    {"nDownRemainTime", "int", "downRemainTimeChanged()", true, true, false},
    {"nDownloadSpeed", "float", "downloadSpeedChanged()", true, true, false},
    {"nDownloadPrograss", "int", "downloadPrograssChanged()", true, true, false},
    {"nCopyRemainTime", "int", "copyRemainTimeChanged(int)", true, true, false},
    {"nCopyPrograss", "int", "copyPrograssChanged()", true, true, false},
    {"nUnzipProgress", "int", "", false, true, false},
    {"nVehicleType", "int", "vehicleTypeChanged()", true, true, false},
    {"nVehicleModel", "int", "vehicleModelChanged()", true, true, false},
    {"nSWVersion", "QString", "sWVersionChanged()", true, true, false},
    {"nDeviceSelected", "int", "deviceSelectChanged()", true, true, false},
    {"nStorageHardSize", "double", "deviceStorageHardSizeChanged()", true, true, false},
    {"nStorageHardFreeSize", "double", "deviceStorageHardFreeSizeChanged()", true, true, false},
    {"nStorageUSBSize", "double", "deviceStorageUSBSizeChanged()", true, true, false},
    {"nFormatState", "bool", "formatStateChanged()", true, true, false},
    {"strVehicleImagePath", "QString", "vehicleImagePathChanged()", true, true, false},
    {"strVehicleName", "QString", "vehicleNameChanged()", true, true, false},
    {"strVehicleNavi", "QString", "vehicleNaviChanged()", true, true, false},
    {"strVehicleSaveType", "QString", "vehicleSaveTypeChanged()", true, true, false},
    {"nUpdateNetworkState", "bool", "updateNetworkStateChanged()", true, true, false},
    {"nRemovableDetectState", "int", "removableDetectStateChanged()", true, true, false},
    {"nRemovableSpaece", "QVariantMap", "", true, true, false},
    {"nTempFileDeleteCheck", "bool", "tempFileDeleteCheckChanged()", true, true, false},
    {"nBTIDString", "QString", "bTIDStringChanged()", true, true, false},
    {"nCopyPauseState", "bool", "", true, true, false},
    {"nCopyErrorFileName", "QString", "", true, true, false},
    {"nPortableDeviceCompleteMode", "bool", "", true, true, false},
    {"nOtherVehicleCompleteMode", "bool", "", true, true, false},
    {"nOtherBrandPortableJoin", "bool", "", true, true, false},
    {"nUpdateCompleteData", "QVariantMap", "", true, false, true},
    {"strDealerFreeSize", "QString", "", true, true, false},
    {"nDealerModeJoin", "int", "", true, true, false},
    {"strError", "QString", "ErrorCodeChanged()", true, false, false},
    {"nHardDiskDataCopyMode", "bool", "", true, true, false},
    // The run page's figures, one sample.
    {"runProgress", "QVariantMap", "runProgressChanged()", true, false, false},
};

// Signals are matched by position as well as by signature. Counting from 0, ErrorCodeChanged() is
// number 31 and runProgressChanged() number 32, and the last check of the test relies on that 31.
// A signal inserted earlier shifts it.
const char* const kSignals[] = {
    "deviceConnectChanged()", "updateStatusChanged()", "totalSizeChanged()", "receiveSizeChanged()",
    "downRemainTimeChanged()", "downloadSpeedChanged()", "vehicleTypeChanged()", "vehicleModelChanged()",
    "sWVersionChanged()", "deviceSelectChanged()", "deviceStorageHardSizeChanged()",
    "deviceStorageHardFreeSizeChanged()", "deviceStorageUSBSizeChanged()", "downloadPrograssChanged()",
    "copyPrograssChanged()", "copyRemainTimeChanged(int)", "unzipProgressChanged(int)", "formatStateChanged()",
    "vehicleImagePathChanged()", "vehicleNameChanged()", "vehicleNaviChanged()", "vehicleSaveTypeChanged()",
    "updateNetworkStateChanged()", "removableDetectStateChanged()", "guideModeJoin()",
    "tempFileDeleteCheckChanged()", "updateCompleteOpenFolder()", "bTIDStringChanged()",
    "selectVehicleNetWorkJoin()", "resumeCopyServiceJoin()", "initPortableUpdateStatus()", "ErrorCodeChanged()",
    "runProgressChanged()",
};

// Result type and signature.
const char* const kSlots[] = {
    "void initialize()",
    "void onUpdateSceneState(int,int)",
    "void onUpdatePageSceneState(int,int)",
    "QString getDownloadErrorCode()",
    "void setGuideModeJoin()",
    "int getVehicleType()",
    "void setVehicleType(int)",
    "int getVehicleModel()",
    "void setVehicleModel(int)",
    "int getDeviceConnect()",
    "void setDeviceConnect(int)",
    "void updateDeviceConnect(int)",
    "int getDeviceSelected()",
    "void setDeviceSelected(int)",
    "double getStorageHardSize()",
    "void setStorageHardSize(double)",
    "double getStorageHardFreeSize()",
    "void setStorageHardFreeSize(double)",
    "double getStorageUSBSize()",
    "void setStorageUSBSize(double)",
    "void setStorageUSBPath(QString)",
    "int getUpdateStatus()",
    "void setUpdateStatus(int)",
    "ulong getTotalSize()",
    "void setTotalSize(ulong)",
    "ulong getReceiveSize()",
    "void setReceiveSize(ulong)",
    "int getDownRemainTime()",
    "void setDownRemainTime(int)",
    "float getDownloadSpeed()",
    "void setDownloadSpeed(float)",
    "QString getSWVersion()",
    "void setSWVersion(QString)",
    "double getDownloadPrograss()",
    "void setDownloadPrograss(int,bool)",
    "void setDownloadPrograss(int)",
    "void setUnzipProgress(int)",
    "void setCopySpeed(int)",
    "int getCopyRemainTime()",
    "void setCopyRemainTime(int)",
    "double getCopyPrograss()",
    "void setCopyPrograss(int)",
    "bool getFormatState()",
    "void setFormatState(bool)",
    "QString getVehicleImagePath()",
    "void setVehicleImagePath(QString)",
    "QString getVehicleName()",
    "void setVehicleName(QString)",
    "QString getVehicleNavi()",
    "void setVehicleNavi(QString)",
    "QString getVehicleSaveType()",
    "void setVehicleSaveType(QString)",
    "bool getSearchVersionCheckBoxState()",
    "std::string getExistSearchVersionCheckBrandShowHide()",
    "void setSearchVersionCheckBoxState(bool)",
    "int getUpdateNetworkState()",
    "void setUpdateNetworkState(int)",
    "int getRemovableDetectState()",
    "void setRemovableDetectState(int)",
    "void setRemovableSpace(QVariantMap)",
    "QVariantMap getRemovableSpace()",
    "QVariantMap getVehicleMatchInfoState()",
    "QString getBTID()",
    "void setUpdateCompleteData()",
    "QVariantMap getUpdateCompleteData()",
    "void setDealerFreeSize(QString)",
    "QString getCalculateNeedSpaceInf()",
    "QString getDataCapacity()",
    "QString getDataCapacityDouble()",
    "void sendStorageHardSize(double)",
    "void sendStorageHardFreeSize(double)",
    "void sendStorageUSBSize(double)",
    "void sendTotalDownloadSize(QString)",
    "void sendDownloadPrograss(QString)",
    "void sendUnzipProgress(QString)",
    "void sendUnzipRequest()",
    "void sendCopyPrograss(QString)",
    "void sendCopyRemainTime(double)",
    "void sendCopySpeed(double)",
    "void sendCopyRequest()",
    "void sendDownRemainTime(double)",
    "void sendDownloadSpeed(double)",
    "void sendDownloadStart(int)",
    "void sendDownloadPause()",
    "void sendDownloadResume()",
    "void sendDownloadCancel()",
    "void sendDownloadStatus(int)",
    "QString getSelectedSaveStorage()",
    "void sendVehicleBackKey()",
    "void setLastMode()",
    "bool getTempFileDeleteCheck()",
    "void setTempFileDeleteCheck(bool)",
    "bool getExistDirectory(QString)",
    "bool getNetWorkState()",
    "int getStorageDeviceInfoRemoveState()",
    "bool packageFitsSelectedDrive()",
    "bool sendOpenParentFolder(QString)",
    "bool getCopyPauseState()",
    "void setCopyPauseState(bool)",
    "QString getCopyMessaeState()",
    "void setCopyMessaeState(QString)",
    "bool getPortableDeviceCompleteMode()",
    "void setPortableDeviceCompleteMode(bool)",
    "bool getOtherVehicleCompleteMode()",
    "void setOtherVehicleCompleteMode(bool)",
    "void setMapFolderError(int,int)",
    "void setDealerPlayState(int,int)",
    "QVariantList getDealerPlayState()",
    "QVariantList getMapFolderError()",
    "bool requestUrlResposeStatus()",
    "int getRemovableExist()",
    "void sendDebugLogD4(QString)",
    "QString getDealerFreeSize()",
    "int getStringWidth(QString,int,bool)",
    "int getStringWidth(QString,int)",
    "void setValueScene(qlonglong)",
    "int getDealerModeJoin()",
    "void setDealerModeJoin(int)",
    "void setStartDownloadCrateAtTime()",
    "bool getHardDiskDataCopyMode()",
    "void setHardDiskDataCopyMode(bool)",
};

// Pages reach the controller by name at run time, so a renamed or retyped member would still
// compile and fail only when a page uses it. Comparing the whole meta-object with the tables turns
// such a change into a test failure. A deliberate change needs its table row and the count below
// updated together.
TEST(UpdateSceneControllerTest, TheMetaObjectIsThePagesInterfaceNothingMissingNothingExtra)
{
    // The static meta-object is filled in at build time, so this test needs no controller instance
    // and does not depend on what other tests left behind.
    const QMetaObject& meta = UpdateSceneController::staticMetaObject;
    // The fixed counts catch a member removed from class and table alike, which the list
    // comparisons further down would accept.
    EXPECT_EQ(std::size(kProperties), 39u);
    EXPECT_EQ(std::size(kSignals), 33u);
    EXPECT_EQ(std::size(kSlots), 121u);
    // The count includes inherited enumerators, while the offset is the number of inherited ones,
    // so the difference is what the class itself declares.
    EXPECT_EQ(meta.enumeratorCount() - meta.enumeratorOffset(), 0);
    EXPECT_EQ(meta.constructorCount(), 0);

    std::vector<std::string> properties;
    // Starting at the offset skips what QObject contributes, such as objectName, which is not in
    // the table.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        // Each property is flattened into one line. nTotalSize becomes "nTotalSize ulong
        // totalSizeChanged() R W", and nUnzipProgress, which cannot be read, becomes
        // "nUnzipProgress int - W".
        const QMetaProperty property = meta.property(i);
        std::string row = std::string(property.name()) + " " + property.typeName() + " " +
                          (property.hasNotifySignal() ? property.notifySignal().methodSignature().toStdString() : "-") +
                          (property.isReadable() ? " R" : "") + (property.isWritable() ? " W" : "") +
                          (property.isConstant() ? " CONSTANT" : "");
        properties.push_back(row);
    }
    // Built with the same separators and the same order of marks as the loop above. A change to
    // the format on one side must be made on the other, or every row differs.
    std::vector<std::string> expectedProperties;
    for (const PropertyRow& row : kProperties)
        expectedProperties.push_back(std::string(row.name) + " " + row.type + " " + (*row.notify ? row.notify : "-") +
                                     (row.readable ? " R" : "") + (row.writable ? " W" : "") +
                                     (row.constant ? " CONSTANT" : ""));
    EXPECT_EQ(properties, expectedProperties);

    std::vector<std::string> signalList, slotList;
    // A default argument makes Qt list a method twice, first in full and then without that
    // argument. That is why the slot table holds both setDownloadPrograss(int,bool) and
    // setDownloadPrograss(int), and likewise two forms of getStringWidth.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        EXPECT_EQ(method.access(), QMetaMethod::Public) << method.methodSignature().toStdString();
        const std::string signature = method.methodSignature().toStdString();
        // A signature has no result type, so slots get theirs put in front and a changed return
        // type is noticed too. An invokable method that is neither signal nor slot ends in the
        // failure branch, since no table would list it.
        if (method.methodType() == QMetaMethod::Signal)
            signalList.push_back(signature);
        else if (method.methodType() == QMetaMethod::Slot)
            slotList.push_back(std::string(method.typeName()) + " " + signature);
        else
            ADD_FAILURE() << "neither signal nor slot: " << signature;
    }
    EXPECT_EQ(signalList, std::vector<std::string>(std::begin(kSignals), std::end(kSignals)));
    EXPECT_EQ(slotList, std::vector<std::string>(std::begin(kSlots), std::end(kSlots)));
    // Signals first, then the slots.
    EXPECT_EQ(meta.method(meta.methodOffset() + 31).methodSignature(), "ErrorCodeChanged()");
}


const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The feed takes text, cuts it to a whole number, holds it at 100 and then moves the bar only if
// the result is higher. "60.9" from 55 gives 60 and one signal. "40" from 55 gives neither change
// nor signal, and "100" at 100 is not announced again.
TEST(UpdateSceneControllerTest, TheDownloadProgressFeedNeverGoesBackAndCountsWhatIsNoNumberAsZero)
{
    const struct {
        const char* text;
        int before;
        int after;
        bool announced;
    } cases[] = {
        {"40", 55, 55, false},
        {"60.9", 55, 60, true},
        {"abc", 10, 10, false},
        {"", 10, 10, false},
        // Not a finite number, or beyond int: 0, which never lowers the bar.
        {"inf", 10, 10, false},
        {"-inf", 10, 10, false},
        {"nan", 10, 10, false},
        {"1e12", 10, 10, false},
        // Above 100: held at 100.
        {"150", 10, 100, true},
        {"100", 100, 100, false},
    };
    for (const auto& c : cases) {
        // The one-argument setter may also lower the value, which the feed cannot, so it can bring
        // the bar back from 100 or 60 to the start of the next case. It runs before the counter
        // exists, so its own signal is not counted.
        pages().setDownloadPrograss(c.before);
        SignalCount changed(&UpdateSceneController::downloadPrograssChanged);
        pages().sendDownloadPrograss(c.text);
        EXPECT_EQ(pages().getDownloadPrograss(), c.after) << c.text;
        EXPECT_EQ(changed.count, c.announced ? 1 : 0) << c.text;
    }
}

// Unlike the download feed, these two may go backwards: a copy at 50 falls to 30 for "30.7". The
// check for the int range comes before the limit of 100, so "250" is held at 100 but "3e9", too
// large for an int, gives 0.
TEST(UpdateSceneControllerTest, TheCopyAndUnpackFeedsHoldTheirPercentWithin0To100)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {{"30.7", 30}, {"0", 0}, {"-5", 0}, {"250", 100}, {"nan", 0}, {"inf", 0}, {"3e9", 0}, {"x", 0}};
    for (const auto& c : cases) {
        // Starting from 50 makes every case a real change for the copy value, because none of the
        // expected results is 50.
        pages().setCopyPrograss(50);
        SignalCount copy(&UpdateSceneController::copyPrograssChanged);
        pages().sendCopyPrograss(c.text);
        EXPECT_EQ(pages().getCopyPrograss(), c.value) << c.text;
        EXPECT_EQ(copy.count, 1) << c.text;

        // The unpack value has no getter, so it is observed through the signal's argument. It is
        // not reset between rounds: "0" is followed by "-5", both giving 0, and the second is
        // still announced. This feed thus signals repeated values too.
        SignalCount unzip(&UpdateSceneController::unzipProgressChanged);
        pages().sendUnzipProgress(c.text);
        EXPECT_EQ(unzip.count, 1) << c.text;
        EXPECT_EQ(unzip.last, c.value) << c.text;
    }
}

TEST(UpdateSceneControllerTest, SizeSpeedAndRemainingTimeFeeds)
{
    // Bytes to whole MiB, rounded down; text that is no whole number gives 0.
    const struct {
        // One MiB is 1048576 bytes, so 1073741824 bytes give 1024, while 1048575, one byte short,
        // gives 0. Negative text must not reach the unsigned total, where it would wrap to a huge
        // number; "-5" gives 0.
        const char* text;
        unsigned long mebibytes;
    } sizes[] = {{"1073741824", 1024}, {"1048575", 0}, {"1048576", 1}, {"abc", 0}, {"-5", 0}, {"", 0}};
    for (const auto& c : sizes) {
        SignalCount changed(&UpdateSceneController::totalSizeChanged);
        pages().sendTotalDownloadSize(c.text);
        EXPECT_EQ(pages().getTotalSize(), c.mebibytes) << c.text;
        // The last three rows all give 0, yet each is announced, so the total size signals on
        // every feed and not just on a change.
        EXPECT_EQ(changed.count, 1) << c.text;
    }

    // Bytes per second to whole MiB per second.
    const struct {
        // The fraction is dropped, not rounded: 1.5 MiB per second reads as 1 and one byte below a
        // MiB as 0. Infinity, NaN and 1e300 have no usable whole value and read as 0.
        double bytes;
        float speed;
    } speeds[] = {{1.5 * 1048576, 1.0f}, {1048576 - 1, 0.0f}, {3 * 1048576 + 0.9, 3.0f},
                  {kInf, 0.0f},         {kNaN, 0.0f},       {1e300, 0.0f}};
    for (const auto& c : speeds) {
        SignalCount changed(&UpdateSceneController::downloadSpeedChanged);
        pages().sendDownloadSpeed(c.bytes);
        EXPECT_EQ(pages().getDownloadSpeed(), c.speed) << c.bytes;
        EXPECT_EQ(changed.count, 1);
        // The copy speed is read back through getDownloadSpeed, as both phases share one figure.
        // It is sent after the signal count was checked, so whatever it emits does not disturb
        // that check.
        pages().sendCopySpeed(c.bytes);
        EXPECT_EQ(pages().getDownloadSpeed(), c.speed) << c.bytes;
    }

    // Whole seconds; a negative time changes nothing; what is no number counts as 0.
    const struct {
        // The fraction is cut off before the sign is tested. So -0.5 becomes 0 and is stored and
        // announced, while -1 stays negative and leaves the 7 in place. 1e10 seconds do not fit an
        // int and count as 0.
        double seconds;
        int before;
        int after;
        bool announced;
    } remaining[] = {{125.9, 7, 125, true}, {-1, 7, 7, false}, {-0.5, 7, 0, true},
                     {kNaN, 7, 0, true},    {kInf, 7, 0, true}, {1e10, 7, 0, true}};
    for (const auto& c : remaining) {
        pages().setDownRemainTime(c.before);
        SignalCount down(&UpdateSceneController::downRemainTimeChanged);
        pages().sendDownRemainTime(c.seconds);
        EXPECT_EQ(pages().getDownRemainTime(), c.after) << c.seconds;
        EXPECT_EQ(down.count, c.announced ? 1 : 0) << c.seconds;

        // Download and copy share one remaining time, so the value must go back to its start
        // before the second feed runs. The copy feed is also expected to emit
        // downRemainTimeChanged, which is why that signal is counted again here.
        pages().setDownRemainTime(c.before);
        SignalCount copy(&UpdateSceneController::downRemainTimeChanged);
        pages().sendCopyRemainTime(c.seconds);
        EXPECT_EQ(pages().getCopyRemainTime(), c.after) << c.seconds;
        EXPECT_EQ(copy.count, c.announced ? 1 : 0) << c.seconds;
    }

    // Drive sizes are kept as the doubles they arrive as, without conversion or rounding. Three
    // sizes are sent but the counter stays at 1, since free space and USB size do not raise the
    // signal of the total size.
    SignalCount hard(&UpdateSceneController::deviceStorageHardSizeChanged);
    pages().sendStorageHardSize(931.5);
    pages().sendStorageHardFreeSize(12.25);
    pages().sendStorageUSBSize(29.8);
    EXPECT_EQ(hard.count, 1);
    EXPECT_EQ(pages().getStorageHardSize(), 931.5);
    EXPECT_EQ(pages().getStorageHardFreeSize(), 12.25);
    EXPECT_EQ(pages().getStorageUSBSize(), 29.8);
}

// Seven calls produce seven statuses in call order, but just four forwarded events: some calls
// change the status without telling the listener. The sixth call passes its 6 straight through as
// the status.
TEST(UpdateSceneControllerTest, TheDownloadButtonsSetTheStatusAndPassTheirEventsOn)
{
    PageEvents events;
    pages().setEventListener(&events);
    std::vector<int> statuses;
    QObject receiver;
    // The status is read inside the handler, so the list also proves that the new value is stored
    // before the signal goes out. The receiver is declared after the list and destroyed before it,
    // which ends the connection while the list still exists.
    QObject::connect(&pages(), &UpdateSceneController::updateStatusChanged, &receiver,
                     [&] { statuses.push_back(pages().getUpdateStatus()); });
    SignalCount unzip(&UpdateSceneController::unzipProgressChanged);
    // A value other than 0 is needed here, so that the later check for 0 shows that one of the
    // button calls has reset the unpack progress.
    pages().setUnzipProgress(40);

    pages().sendDownloadStart(3);
    pages().sendDownloadPause();
    pages().sendDownloadResume();
    pages().sendDownloadCancel();
    pages().sendCopyRequest();
    pages().sendDownloadStatus(6);
    pages().onUpdatePageSceneState(SCENE_UPDATE_DOWNLOAD, 41);
    EXPECT_THAT(statuses, ElementsAre(2, 3, 4, 5, 9, 6, 7));
    EXPECT_THAT(events.lines, ElementsAre("state 5/10", "state 6/10", "state 5/10", "page 7/41"));
    EXPECT_EQ(unzip.last, 0);
    EXPECT_EQ(pages().getUpdateStatus(), 7);

    // No listener: the events are dropped.
    pages().setEventListener(nullptr);
    // Clearing the listener also matters after this test: the controller lives on, while the
    // listener is a local object that is gone when the test returns. The count of 4 below shows
    // that these two calls added nothing.
    pages().sendDownloadStart(0);
    pages().onUpdateSceneState(5, 20);
    EXPECT_EQ(events.lines.size(), 4u);
}

TEST(UpdateSceneControllerTest, TheAccessorsFollowTheirRules)
{
    // Three calls give a single signal although the value ends at 2, so a caller cannot count on
    // one signal per call. updateDeviceConnect does store its value.
    SignalCount connect(&UpdateSceneController::deviceConnectChanged);
    pages().setDeviceConnect(1);
    pages().setDeviceConnect(1);
    pages().updateDeviceConnect(2);
    EXPECT_EQ(connect.count, 1);
    EXPECT_EQ(pages().getDeviceConnect(), 2);

    // One stored time serves both pairs of accessors, so 90 set as download time is read as copy
    // time, and 12 set as copy time is read as download time. The negative -3 in between is
    // refused without a signal.
    pages().setDownRemainTime(90);
    EXPECT_EQ(pages().getCopyRemainTime(), 90);
    EXPECT_EQ(pages().property("nCopyRemainTime").toInt(), 90);
    SignalCount copyRemain(&UpdateSceneController::copyRemainTimeChanged);
    pages().setCopyRemainTime(-3);
    EXPECT_EQ(copyRemain.count, 0);
    pages().setCopyRemainTime(12);
    EXPECT_EQ(copyRemain.last, 12);
    EXPECT_EQ(pages().getDownRemainTime(), 12);

    // With false as second argument a lower value is refused silently, so 50 stays. Without that
    // argument the value may go down to 10, with one signal.
    pages().setDownloadPrograss(50);
    SignalCount progress(&UpdateSceneController::downloadPrograssChanged);
    pages().setDownloadPrograss(10, false);
    EXPECT_EQ(pages().getDownloadPrograss(), 50.0);
    EXPECT_EQ(progress.count, 0);
    pages().setDownloadPrograss(10);
    EXPECT_EQ(pages().getDownloadPrograss(), 10.0);
    EXPECT_EQ(progress.count, 1);

    SignalCount unzip(&UpdateSceneController::unzipProgressChanged);
    // The property cannot be read back, so the signal's argument is the evidence that writing it
    // by name reached the setter.
    EXPECT_TRUE(pages().setProperty("nUnzipProgress", 30));
    EXPECT_EQ(unzip.last, 30);

    // The state is kept as a yes or no: any detail in the number is lost, and 5 comes back as 1
    // from the int getter.
    pages().setUpdateNetworkState(5);
    EXPECT_TRUE(pages().property("nUpdateNetworkState").toBool());
    EXPECT_EQ(pages().getUpdateNetworkState(), 1);

    // Setting the copy speed changes the shared speed figure but does not raise
    // downloadSpeedChanged, so a page bound to that signal is not refreshed by this call.
    SignalCount speed(&UpdateSceneController::downloadSpeedChanged);
    pages().setCopySpeed(3);
    EXPECT_EQ(pages().getDownloadSpeed(), 3.0f);
    EXPECT_EQ(speed.count, 0);

    // Each pair comes back as a list holding one map with the keys page and action. Different
    // numbers are used for the two calls to show that neither overwrites the other.
    pages().setMapFolderError(65, 43);
    pages().setDealerPlayState(64, 48);
    EXPECT_EQ(pages().getMapFolderError(), (QVariantList{QVariantMap{{"page", 65}, {"action", 43}}}));
    EXPECT_EQ(pages().getDealerPlayState(), (QVariantList{QVariantMap{{"page", 64}, {"action", 48}}}));

    // Without a vehicle side: no identifier, still announced.
    SignalCount btid(&UpdateSceneController::bTIDStringChanged);
    // Reading is what raises the signal here: the getter itself emits it. The counter must
    // therefore be connected before the call, and code reacting to this signal should expect it
    // from a plain read.
    EXPECT_EQ(pages().getBTID(), "");
    EXPECT_EQ(btid.count, 1);

    // The normal weight unless bold is asked for.
    QFont font = QGuiApplication::font();
    // The expected width is measured with the same application font instead of a fixed number, so
    // the test holds whatever fonts are installed. The 20 is a size in pixels, not points.
    font.setPixelSize(20);
    font.setWeight(QFont::Normal);
    EXPECT_EQ(pages().getStringWidth("Download", 20), QFontMetrics(font).horizontalAdvance("Download"));
    EXPECT_EQ(pages().getStringWidth("Download", 20), pages().getStringWidth("Download", 20, false));
    font.setWeight(QFont::Bold);
    EXPECT_EQ(pages().getStringWidth("Download", 20, true), QFontMetrics(font).horizontalAdvance("Download"));
}

// Relies on no earlier test having changed the scene value or the error kind, because the first
// check reads the untouched controller.
TEST(UpdateSceneControllerTest, TheErrorCodeFollowsTheErrorScenes)
{
    // A fresh controller reads the download error.
    EXPECT_EQ(pages().property("downloadErrorCode").toString(), "6: ERR_DOWNLOAD");
    const struct {
        qlonglong scene;
        const char* code;
    } cases[] = {{SCENE_UPDATE_ERROR, "5: ERR_AG_NUMSPAN"},
                 {27, "5: ERR_AG_NUMSPAN"},
                 {SCENE_DOWNLOAD_FILE_SIZE_ERROR, "1: ERR_FILE_SIZE"},
                 {SCENE_DOWNLOAD_INFO, "6: ERR_DOWNLOAD"}};
    for (const auto& c : cases) {
        // The code depends on the scene set last. Two different error scenes share code 5, and the
        // final case returns to the download error, which leaves the scene in which the error kind
        // is tried next.
        pages().setValueScene(c.scene);
        EXPECT_EQ(pages().getDownloadErrorCode(), c.code) << c.scene;
    }
    // The kind is not the number that is shown: kind 3 gives the text with code 1.
    pages().setDownloadErrorKind(3);
    EXPECT_EQ(pages().getDownloadErrorCode(), "1: ERR_FILE_SIZE");
    // Leaves kind 6 behind instead of 3, since the shared controller would carry the 3 into later
    // tests.
    pages().setDownloadErrorKind(6);
}

// Gigabytes with two decimals; below a gigabyte (of 2^30 bytes) whole megabytes.
TEST(UpdateSceneControllerTest, TheLackOfSpaceTextsHaveTwoDecimals)
{
    // The unit is chosen per value, so one pair can mix them: 0.1 gives 0.1 * 1024 = 102.4, shown
    // as "102MB ", beside "1.00GB". Exactly 1 already counts as gigabytes. The remaining text ends
    // in a space and the required one does not.
    const struct {
        double remaining, required;
        const char* remainingText;
        const char* requiredText;
    } cases[] = {{1.5, 7.25, "1.50GB ", "7.25GB"},
                 {0.1, 1, "102MB ", "1.00GB"},
                 {7.9, 8.58993, "7.90GB ", "8.59GB"},
                 {20.0 / 1024, 0.5, "20MB ", "512MB"}};
    for (const auto& c : cases) {
        pages().setDiskLackOfSpaceInfo(c.remaining, c.required, false);
        const QVariantMap space = pages().getRemovableSpace();
        EXPECT_EQ(space.value("remainingSpace").toString(), c.remainingText);
        EXPECT_EQ(space.value("requiredSpace").toString(), c.requiredText);
    }
}

// The branch is chosen before rounding, so 0.99 stays in the one-decimal form and reads "1.0",
// while 1.0 reads "1". From one gigabyte on the fraction is cut, 12.9 giving "12". The lowest text
// is "0.1", which negative values and NaN get too.
TEST(UpdateSceneControllerTest, TheDataCapacityTextHasOneDecimalBelowOneGigabyte)
{
    const struct {
        double gigabytes;
        const char* text;
    } cases[] = {{0.05, "0.1"}, {-1, "0.1"}, {0.1, "0.1"}, {0.37, "0.4"}, {0.99, "1.0"},
                 {1.0, "1"},    {12.9, "12"}, {kNaN, "0.1"}};
    for (const auto& c : cases)
        EXPECT_EQ(UpdateSceneController::dataCapacityText(c.gigabytes), c.text) << c.gigabytes;
}

TEST(UpdateSceneControllerTest, TheSaveStorageNamesTheSelectedDrive)
{
    // The drive wording is translated, so the resources are set up first and a language is fixed.
    // A failed install stops the test, because the English texts expected below would mean nothing
    // without it.
    initTranslationResources();
    TranslatorStack translations;
    ASSERT_TRUE(translations.install("en_US"));
    SceneController& scenes = *SceneController::getInstance();
    // No drive chosen: nothing to describe.
    scenes.setSelectedVehicle(VehicleInfo(), {}, 0);
    EXPECT_EQ(pages().getSelectedSaveStorage(), "");

    // The size appears with two decimals for index 1, 29.8 as "29.80 GB", and is left out for
    // index 0, where the wording changes to a hard disk.
    StorageDeviceInfo drive;
    drive.volumeName = "STICK";
    drive.totalSize = 29.8;
    scenes.setSelectedVehicle(VehicleInfo(), {{"/media/STICK", drive}}, 0);
    scenes.setSelectedDiskIndex(1);
    EXPECT_EQ(pages().getSelectedSaveStorage(), "STICK Drive (29.80 GB)");
    scenes.setSelectedDiskIndex(0);
    EXPECT_EQ(pages().getSelectedSaveStorage(), "STICK Hard Disk");
}

// A folder may have vanished, so the search climbs from the parent towards the root until the
// opener accepts one. The given path itself is not tried.
TEST(UpdateSceneControllerTest, TheParentFolderIsOpenedThroughTheOpener)
{
    std::vector<QUrl> tried;
    bool opens = false;
    QString openable;
    // Replacing the opener keeps the test from starting a real file manager and records the order
    // of the attempts. While opens is false it refuses every folder.
    pages().setUrlOpener([&](QUrl const& url) {
        tried.push_back(url);
        return opens && url.toLocalFile() == openable;
    });
    EXPECT_FALSE(pages().sendOpenParentFolder("/a/b/c"));
    // Each step cuts the path at its last "/": "/a/b/c" gives "/a/b", then "/a", then an empty
    // path, after which no "/" is left and the call gives up.
    EXPECT_THAT(tried, ElementsAre(QUrl::fromLocalFile("/a/b"), QUrl::fromLocalFile("/a"), QUrl::fromLocalFile("")));

    tried.clear();
    opens = true;
    openable = "/a";
    EXPECT_TRUE(pages().sendOpenParentFolder("/a/b/c"));
    // "/a/b" is refused and "/a" accepted, so the climb ends after two attempts and the empty path
    // is not reached.
    EXPECT_EQ(tried.size(), 2u);

    // No "/": nothing is opened.
    tried.clear();
    EXPECT_FALSE(pages().sendOpenParentFolder("folder"));
    EXPECT_TRUE(tried.empty());
}

TEST(UpdateSceneControllerTest, TheFacadeQueriesAndTheSearchVersionCheckBoxOfEachBrand)
{
    const std::unique_ptr<HPlatformInterface> facade = HPlatformInterface::create();
    pages().setPlatform(facade.get());
    SceneController& scenes = *SceneController::getInstance();
    // Reads the setting from the platform directly, past the controller, so the test proves which
    // key was written and not merely that the controller agrees with itself.
    const auto stored = [&](inihelper::eKeyOfINI key) {
        std::string value;
        facade->getVtlINI(key, value, inihelper::SECTION_COMMON);
        return value;
    };

    const struct {
        Brand brand;
        inihelper::eKeyOfINI key;
    } brands[] = {{Brand(BRAND_LM), inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_LUMERIS},
                  {Brand(BRAND_TV), inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_TEV},
                  {Brand(BRAND_CV), inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_CORVANE}};
    // Each brand has its own key. A ticked box is stored as the text "checked", and clearing it
    // leaves the key reading as empty, which the getter takes as not ticked.
    for (const auto& c : brands) {
        scenes.setBrandType(c.brand);
        pages().setSearchVersionCheckBoxState(true);
        EXPECT_EQ(stored(c.key), "checked");
        EXPECT_TRUE(pages().getSearchVersionCheckBoxState());
        pages().setSearchVersionCheckBoxState(false);
        EXPECT_EQ(stored(c.key), "");
        EXPECT_FALSE(pages().getSearchVersionCheckBoxState());
    }
    // Another brand: no key, nothing written.
    facade->setVtlINI(inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_LUMERIS, "checked",
                      inihelper::SECTION_COMMON);
    // The value "checked" was stored under a known brand's key just before, so a fallback to that
    // key would show in two ways: the getter would return true, or the call with false would wipe
    // the text.
    scenes.setBrandType(Brand(3));
    EXPECT_FALSE(pages().getSearchVersionCheckBoxState());
    EXPECT_EQ(pages().getExistSearchVersionCheckBrandShowHide(), "");
    pages().setSearchVersionCheckBoxState(false);
    EXPECT_EQ(stored(inihelper::KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_LUMERIS), "checked");

    // No package descriptor is loaded.
    EXPECT_EQ(pages().getCalculateNeedSpaceInf(), "-1");
    // The two capacity texts differ when there is no size to give: this one returns "-1" as a
    // marker, the other the smallest displayable amount, "0.1".
    EXPECT_EQ(pages().getDataCapacity(), "-1");
    EXPECT_EQ(pages().getDataCapacityDouble(), "0.1");
    // Compared with what the platform reports at the moment, so the result does not depend on the
    // drives plugged into the test machine.
    EXPECT_EQ(pages().getRemovableExist(), static_cast<int>(facade->getRemovableDriveInfo().size()));
    // The scene controller has built no system-guide link: it does not answer.
    EXPECT_FALSE(pages().requestUrlResposeStatus());
    EXPECT_TRUE(pages().getExistDirectory(QDir::tempPath()));
    EXPECT_FALSE(pages().getExistDirectory(QDir::tempPath() + "/no-such-folder-here"));

    // The usage record of a chosen device.
    pages().sendDebugLogD4("Unit One");
    // The record may reach the log after the call has returned, so the test polls for its mark.
    // Once that is there, the device name is looked up without further waiting.
    EXPECT_TRUE(testsupport::eventually([] { return apptest::errorLog().find("[D:4,") != std::string::npos; }))
        << apptest::errorLog();
    EXPECT_NE(apptest::errorLog().find("Unit One"), std::string::npos) << apptest::errorLog();

    // The controller outlives this test, so it must let go of the platform object before that is
    // shut down. The release called next is the platform's own method, not the smart pointer's, so
    // the pointer still destroys the object at the end of the scope.
    pages().setPlatform(nullptr);
    facade->release();
}

} // namespace
