#pragma once

#include <QObject>
#include <QString>

#include <chrono>

class IScreenshotScenes;
class QJSEngine;
class QQmlEngine;
class QWindow;

// Photographs the program's screens for QA: the screen shown now, or a tour through the scene ids
// that shows each scene for a second, saves a PNG of the window for each and quits the program
// after scene 50622. The pictures go to "<documents>/vtl_screen/<region>_<language>_<brand>/",
// named "vtl_<scene id, five digits at least>.png". A QML singleton ("Screenshot" 1.0); the main
// page starts it with its key sequences. GUI thread only.
class Screenshot : public QObject {
    Q_OBJECT
public:
    // `scenes` may be null: nothing is taken then. `stepDelay`: how long the tour shows a scene.
    explicit Screenshot(IScreenshotScenes* scenes, QObject* parent = nullptr,
                        std::chrono::milliseconds stepDelay = std::chrono::seconds(1));

    // The screens the QML singleton works on; installed by the program before the main page loads.
    static void setScenes(IScreenshotScenes* scenes);
    // Registers the singleton type "Screenshot" of the QML module "Screenshot" 1.0.
    static void declareQML();
    // One per engine, owned by it.
    static QObject* qmlInstance(QQmlEngine* engine, QJSEngine* scriptEngine);

    // "vtl_00007.png"; longer ids are not cut.
    static QString fileName(int sceneId);
    // The scene the tour shows after `sceneId` (some ids are skipped, some ranges jumped).
    static int nextTourScene(int sceneId);
    // The tour quits the program after photographing this scene (or a later one).
    static constexpr int kLastTourScene = 50622;

    // The picture file of the scene being taken.
    QString picturePath() const;
    int sceneId() const { return m_sceneId; }

    // Photographs the scene shown now.
    Q_INVOKABLE void takeCurrentScreen();
    // Starts the tour at the scene shown now; each step runs from the event loop.
    Q_INVOKABLE void takeScreens();
    // Rebuilds the picture folder from the current region, language and brand and creates it.
    Q_INVOKABLE void makeChildPath();
    // Saves the window that has the focus (the main window when none has) as the picture of the
    // scene being taken.
    Q_INVOKABLE void saveCurrentScreen();

public slots:
    // One step of the tour: the picture, then the next scene and the next step a second later,
    // or the end of the program.
    void takeScreensInternal();

private:
    // The window to photograph: the focused one, else the program's main window.
    static QWindow* windowToGrab();

    IScreenshotScenes* m_scenes;
    const std::chrono::milliseconds m_stepDelay;
    int m_sceneId = 0;
    QString m_childPath;
};
