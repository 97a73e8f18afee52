/*
 * Stands in for the two sides the update's state machine talks to: the service that does the work
 * and the screen that shows it. The fake service starts no thread and touches no file; it answers
 * from fields a test sets and notes the steps asked of it. The recording screen turns each change
 * into a short text in one ordered list. That list has a lock because tests poll it while an
 * update is running.
 */
#pragma once

#include "updater/IQuillonScreen.h"
#include "updater/IQuillonWork.h"

#include <mutex>
#include <string>
#include <vector>

namespace quillontest {

// A service whose answers a test chooses; it records the steps asked of it.
class FakeWork : public quillon::IQuillonWork {
public:
    // Also decides whether getPackageUrl() gives an address or an empty string.
    bool hasPackage = true;
    bool hasFile = true;
    bool folderReady = true;
    bool busy = false;
    std::string releaseVersion = "1.0.1";
    std::string packageUrl = "http://127.0.0.1/dl/pkg.zip";

    bool findScriptPackageFromXml() override { return record("findPackage", hasPackage); }
    bool findScriptFileFromXml() override { return record("findFile", hasFile); }
    bool isWorkFolderReady() override { return record("folderReady", folderReady); }
    // Not recorded, like the getters below, so asking for state leaves no trace among the steps.
    bool isBusy() override { return busy; }
    void runDownloadThread() override { record("download", true); }
    void runInstallThread() override { record("install", true); }
    void removeTempFiles() override { record("removeTempFiles", true); }
    void restartVantello() override { record("restart", true); }
    std::string getReleaseVersion() override { return releaseVersion; }
    std::string getPackageUrl() override { return hasPackage ? packageUrl : std::string(); }
    std::string getDownloadPath() override { return "/work"; }

    std::vector<std::string> calls;

private:
    // Notes the step before it returns the chosen answer, so a refused step appears in `calls`
    // too. There is no lock: calls and reads belong on one thread.
    bool record(const char* call, bool result)
    {
        calls.push_back(call);
        return result;
    }
};

// Records the screen changes in order, as "scene:<file>", "download:<n>", "install:<n>", "finish".
class RecordingScreen : public quillon::IQuillonScreen {
public:
    // Keeps what follows the last slash. Without a slash lastIndexOf gives -1, and mid(0) keeps
    // the whole text.
    void setScene(QString const& url) override { add("scene:" + url.mid(url.lastIndexOf('/') + 1).toStdString()); }
    void setDownloadProgressBar(int percent) override { add("download:" + std::to_string(percent)); }
    void setInstallProgressBar(int percent) override { add("install:" + std::to_string(percent)); }
    void finish() override { add("finish"); }

    // Returns a copy made under the lock, so the caller can walk it while more changes arrive.
    std::vector<std::string> changes()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mChanges;
    }

private:
    void add(std::string change)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mChanges.push_back(std::move(change));
    }

    std::mutex mLock;
    std::vector<std::string> mChanges;
};

} // namespace quillontest
