/*
 * Calls the callbacks of a listener that overrides none of them, through a reference to the
 * interface, and checks the text that the base implementations leave in the log. The log is
 * cleared before the first call and read once after the last, so the expected pieces are looked up
 * in one text and their order is not checked.
 */
#include "platform/IHPlatformListener.h"
#include "server/ServerResponse.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

namespace {

// A listener that overrides nothing.
class BareListener : public IHPlatformListener {};

TEST(ListenerDefaultsTest, TheLoggingDefaultsWriteTheirLines)
{
    testsupport::clearLog();
    BareListener listener;
    IHPlatformListener& callbacks = listener;
    // These four do nothing.
    callbacks.onFinish(nullptr);
    callbacks.onError(ErrorResponse{});
    callbacks.onDownloadError(UpdateError{});
    callbacks.onFileArchiveError(UpdateError{});

    callbacks.onDownloadState(UpdateStateDownloading, 10, 20, 1.5f, 50, 3);
    callbacks.onFileCopyState(FileCopyStateProgress, 1, 2, 3, 4, 5, 6, "file.zip");
    callbacks.onFileArchiveState(ArchiveStateProgress, 2, 30, 40);
    callbacks.onFormatState(FormatStateFinish);
    callbacks.onDetectDriverInfo({}, eDetectRemovableDrive::INSERT);
    // The value 7 is cast in to reach the State[ERROR] text; INSERT above gives State[INSERT].
    callbacks.onDetectDriverInfo({}, static_cast<eDetectRemovableDrive>(7));
    callbacks.onNewVtlVersionInfo("new", "2.0");
    callbacks.onVehicleImageDownload("/x.png");
    callbacks.onServerVersionCarInfo("info", "/save");
    callbacks.onUpdateLimited("limit");
    const std::string log = testsupport::readLog();
    // Each piece must match letter for letter, number format included: 1.5f is expected as
    // 1.500000.
    for (const char* line :
         {"[DOWNLOAD][STATE] onDownloadState[7] ReceiveByte[10], TotalByte[20], speed[1.500000] progress[50], "
          "remian[3]",
          "[COPY][FILE][STATE] state[38], index[1]", "file.zip",
          "[UNZIP][STATE] onFileArchiveState[27] ,index[2], unZiped[30], totalUnZip[40]", "[FORMAT][STATE] State[18] ",
          "[DETECT][DRIVER][STATE] State[INSERT]", "[DETECT][DRIVER][STATE] State[ERROR]",
          "[NEW][VERSION] state[new] verInfo[2.0]", "[DOWNLOAD][VEHICLE][IMAGE] srcpath:/x.png",
          "[VERSION][CAR][INFO] versionCarInfo:info, savePath:/save", "[UPDATE][LIMIT] limite:limit"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

} // namespace
