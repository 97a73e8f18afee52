#pragma once

#include "updater/IQuillonScreen.h"

namespace quillon {

class SceneController;

// The state machine's changes of the screens, handed to the controller's (the GUI) thread in the
// order they are made; a change made there applies at once. Changes still queued when the
// controller goes are dropped.
class QuillonScreen : public IQuillonScreen {
public:
    explicit QuillonScreen(SceneController& scenes) : mScenes(scenes) {}

    void setScene(QString const& url) override;
    void setDownloadProgressBar(int percent) override;
    void setInstallProgressBar(int percent) override;
    void finish() override;

private:
    SceneController& mScenes;
};

} // namespace quillon
