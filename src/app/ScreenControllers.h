#pragma once

class SceneController;
class UpdateSceneController;

// The two controllers of the screens, one per process: made together on first use, each given the
// other, and kept to the end of the process. Their getInstance() functions hand these out.
struct ScreenControllers {
    SceneController& scenes;
    UpdateSceneController& pages;
};
ScreenControllers& screenControllers();
