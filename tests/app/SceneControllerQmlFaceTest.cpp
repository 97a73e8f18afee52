// The scene controller's meta-object against the one table of its QML face: every property,
// signal and invokable entry, with nothing missing and nothing extra.
#include "app/scenecontroller/SceneController.h"
#include "app/scenecontroller/SceneControllerQmlTable.h"
#include "support/LogReader.h"

#include <QCoreApplication>
#include <QUrl>

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// normalizedType() brings spellings of one type to a single form, so "const QString&" and
// "QString" compare equal. A comparison holds only when both sides have this form, which is why
// the table's types go through here.
std::string normalized(const char* type)
{
    return QMetaObject::normalizedType(type).toStdString();
}

// These names are taken as the meta-object gives them; the table's side is brought to the same
// form by normalizedTypes().
std::vector<std::string> parameterTypes(QMetaMethod const& method)
{
    std::vector<std::string> types;
    for (const QByteArray& type : method.parameterTypes())
        types.push_back(type.toStdString());
    return types;
}

std::vector<std::string> normalizedTypes(std::vector<const char*> const& types)
{
    std::vector<std::string> result;
    for (const char* type : types)
        result.push_back(normalized(type));
    return result;
}

// The static meta-object is enough to check the table, so those tests need no controller instance.
const QMetaObject& face()
{
    return SceneController::staticMetaObject;
}

TEST(SceneControllerQmlFace, TheTableHoldsTheCountsOfTheFace)
{
    EXPECT_EQ(kQmlProperties.size(), 104U);
    EXPECT_EQ(kQmlSignals.size(), 123U);
    EXPECT_EQ(kQmlInvokables.size(), 231U);
}

TEST(SceneControllerQmlFace, PropertiesInIndexOrderWithTypeAccessAndChangeSignal)
{
    // propertyOffset() skips the properties inherited from QObject, such as objectName. The
    // table's index therefore counts from the class's own first property: index 0 is
    // property(offset).
    const int offset = face().propertyOffset();
    // The loop visits table rows only and would not notice an extra property; the equal count
    // does. It is an ASSERT because the lookups by index mean little once the counts differ.
    ASSERT_EQ(face().propertyCount() - offset, static_cast<int>(kQmlProperties.size()));
    for (const QmlProperty& expected : kQmlProperties) {
        SCOPED_TRACE(expected.name);
        const QMetaProperty property = face().property(offset + expected.index);
        EXPECT_STREQ(property.name(), expected.name);
        EXPECT_EQ(normalized(property.typeName()), normalized(expected.type));
        // "none" is the only value that is not readable, "rw" the only writable one and "const"
        // the only constant one. Any other value stands for readable, not writable and not
        // constant.
        const std::string access = expected.access;
        EXPECT_EQ(property.isReadable(), access != "none");
        EXPECT_EQ(property.isWritable(), access == "rw");
        EXPECT_EQ(property.isConstant(), access == "const");
        // An empty notify entry in the table means that the property has no change signal; the
        // name is compared only when there is one.
        EXPECT_EQ(property.hasNotifySignal(), *expected.notify != '\0');
        if (property.hasNotifySignal()) {
            EXPECT_EQ(property.notifySignal().name().toStdString(), expected.notify);
        }
    }
}

TEST(SceneControllerQmlFace, SignalsInDeclarationOrder)
{
    // The meta-object lists a class's signals ahead of its other methods, so a signal's table
    // index is counted straight from methodOffset(), past the methods inherited from QObject.
    const int offset = face().methodOffset();
    for (const QmlSignal& expected : kQmlSignals) {
        SCOPED_TRACE(expected.name);
        const QMetaMethod method = face().method(offset + expected.index);
        EXPECT_EQ(method.methodType(), QMetaMethod::Signal);
        EXPECT_EQ(method.access(), QMetaMethod::Public);
        EXPECT_EQ(method.name().toStdString(), expected.name);
        EXPECT_STREQ(method.typeName(), "void");
        EXPECT_EQ(parameterTypes(method), normalizedTypes(expected.types));
    }
    // The signal after the last one of the table is no signal.
    const QMetaMethod after = face().method(offset + static_cast<int>(kQmlSignals.size()));
    // A signal added to the class but not to the table would stand at this index or push another
    // signal here, so this one check finds extra signals.
    EXPECT_NE(after.methodType(), QMetaMethod::Signal);
}

TEST(SceneControllerQmlFace, InvokableEntriesWithTheirKindArgumentsAndShorterForms)
{
    // The meta-object lists the slots (public and private, in declaration order) before the
    // invokable methods.
    std::vector<QmlInvokable> expectedOrder;
    // Two passes keep the table's order inside each group: method A, slot B, private slot C,
    // method D becomes B, C, A, D.
    for (const QmlInvokable& entry : kQmlInvokables)
        if (std::string(entry.kind) != "method") expectedOrder.push_back(entry);
    for (const QmlInvokable& entry : kQmlInvokables)
        if (std::string(entry.kind) == "method") expectedOrder.push_back(entry);

    // This start is right only while the table holds exactly the class's signals, which the signal
    // test checks.
    const int first = face().methodOffset() + static_cast<int>(kQmlSignals.size());
    ASSERT_EQ(face().methodCount() - first, static_cast<int>(expectedOrder.size()));
    for (size_t i = 0; i < expectedOrder.size(); ++i) {
        const QmlInvokable& expected = expectedOrder[i];
        const QMetaMethod method = face().method(first + static_cast<int>(i));
        // The trace shows the full signature, because overloads and shorter forms share one name.
        SCOPED_TRACE(method.methodSignature().toStdString());
        EXPECT_EQ(method.name().toStdString(), expected.name);
        const std::string kind = expected.kind;
        EXPECT_EQ(method.methodType(), kind == "method" ? QMetaMethod::Method : QMetaMethod::Slot);
        // A private slot has the same method type as a public one; only its access tells them
        // apart.
        EXPECT_EQ(method.access(), kind == "private slot" ? QMetaMethod::Private : QMetaMethod::Public);
        EXPECT_EQ(normalized(method.typeName()), normalized(expected.result));
        EXPECT_EQ(parameterTypes(method), normalizedTypes(expected.types));
        // For each default argument that can be left off, the meta-object holds a further entry
        // marked Cloned. An operation with one default argument thus needs two rows: the full form
        // and, with cloned set, the shorter one.
        EXPECT_EQ((method.attributes() & QMetaMethod::Cloned) != 0, expected.cloned);
    }
}

TEST(SceneControllerQmlFace, TheInlineOperationsKeepTheirValues)
{
    SceneController& controller = *SceneController::getInstance();
    EXPECT_EQ(controller.getSystemInfoUrl(), QString());

    controller.setPubErrCode(9002);
    // Delivering the posted events first makes the check hold whether the setter acts at once or
    // queues its change.
    QCoreApplication::sendPostedEvents(&controller);
    EXPECT_EQ(controller.getPubErrCode(), 9002);

    // The start-download and scenario flags are checked both set and cleared, so a getter with a
    // fixed answer would fail.
    controller.setStartDownloadScene();
    EXPECT_TRUE(controller.isStartDownloadScene());
    controller.setStartDownloadSceneInit();
    EXPECT_FALSE(controller.isStartDownloadScene());

    controller.setTestComplete(true);
    EXPECT_TRUE(controller.isTestComplete());

    controller.setTrueAllScenarioStarted();
    EXPECT_TRUE(controller.isAllScenarioStarted());
    controller.setFalseAllScenarioStarted();
    EXPECT_FALSE(controller.isAllScenarioStarted());
    controller.setIdxScenario(7);
    EXPECT_EQ(controller.getIdxScenario(), 7);
    controller.setTrueScenarioStarted();
    EXPECT_TRUE(controller.isScenarioStarted());
    controller.setFalseScenarioStarted();
    EXPECT_FALSE(controller.isScenarioStarted());

    // The start and the reading stand side by side, because the check expects exactly 0 elapsed.
    controller.setQtTimeStart();
    EXPECT_EQ(controller.getQtTimeElapsed(), 0);
}

TEST(SceneControllerQmlFace, TheLinkOperationsQueueTheirPrivateSlotsByName)
{
    SceneController& controller = *SceneController::getInstance();
    std::vector<std::string> opened;
    // The opener writes to a local vector by reference, so it has to be removed from the shared
    // controller before the test returns.
    controller.setUrlOpener([&opened](QUrl const& url) {
        opened.push_back(url.toString().toStdString());
        return true;
    });
    setDebugLogEnable(true);
    testsupport::clearLog();
    controller.sendSdUsbHelpUrl();
    controller.sendSetupDetailUrl();
    controller.sendOpenUrlRequest(3);
    controller.sendOpenUrlRequest(QStringLiteral("https://example.test/guide"));
    // No event has been delivered yet, so an "Internal" line or an opened link here would mean
    // that an operation ran its slot directly instead of queuing it.
    EXPECT_EQ(testsupport::readLog().find("Internal"), std::string::npos);
    EXPECT_TRUE(opened.empty());

    QCoreApplication::sendPostedEvents(&controller);
    const std::string log = testsupport::readLog();
    // The SD/USB help page is site 7 of the open requests.
    EXPECT_NE(log.find("[REQUEST][URL][OPEN] UrlType:7"), std::string::npos);
    EXPECT_NE(log.find("[REQUEST][URL][OPEN] UrlType:3"), std::string::npos);
    EXPECT_NE(log.find("]sendSetupDetailUrlInternal "), std::string::npos);
    // The whole vector is compared: of the four requests only the one with a URL string reaches
    // the opener, and it does so once.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.test/guide"});
    setDebugLogEnable(false);
    controller.setUrlOpener(nullptr);
}

} // namespace
