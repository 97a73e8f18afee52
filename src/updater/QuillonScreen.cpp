/*
 * Wraps each change in a closure and gives it to runOnGuiThread with the controller as its target.
 */
#include "updater/QuillonScreen.h"

#include "core/thread/GuiThread.h"
#include "updater/SceneController.h"

namespace quillon {

void QuillonScreen::setScene(QString const& url)
{
    // The closure holds a copy of url, since the caller's string may be gone when a queued change
    // runs.
    runOnGuiThread(mScenes, [this, url] { mScenes.setSceneQmlUrl(url); });
}

void QuillonScreen::setDownloadProgressBar(int percent)
{
    runOnGuiThread(mScenes, [this, percent] { mScenes.setDownloadProgressBar(percent); });
}

void QuillonScreen::setInstallProgressBar(int percent)
{
    runOnGuiThread(mScenes, [this, percent] { mScenes.setInstallProgressBar(percent); });
}

void QuillonScreen::finish()
{
    runOnGuiThread(mScenes, [this] { mScenes.sendFinishComplete(); });
}

} // namespace quillon
