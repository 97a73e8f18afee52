/*
 * Saves pictures of the program's window as PNG files, one on demand or a series that walks
 * through scene ids. Both ways build the folder first and then read the current scene id, because
 * the picture path is put together from these two stored values. In the series, each step saves,
 * moves the stored id on, asks for that scene and leaves the next step to a timer, so the event
 * loop can draw the scene in between.
 */
#include "qa/Screenshot.h"

#include "core/file/PrivateFolder.h"
#include "core/log/Log.h"
#include "domain/Language.h"
#include "qa/IScreenshotScenes.h"
#include "qa/ScenarioTestRunner.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <QtQml>

#include <atomic>

namespace {

std::atomic<IScreenshotScenes*> sScenes{nullptr};

} // namespace

Screenshot::Screenshot(IScreenshotScenes* scenes, QObject* parent, std::chrono::milliseconds stepDelay)
    : QObject(parent), m_scenes(scenes), m_stepDelay(stepDelay)
{
}

void Screenshot::setScenes(IScreenshotScenes* scenes)
{
    sScenes = scenes;
}

void Screenshot::declareQML()
{
    qmlRegisterSingletonType<Screenshot>("Screenshot", 1, 0, "Screenshot", &Screenshot::qmlInstance);
}

QObject* Screenshot::qmlInstance(QQmlEngine*, QJSEngine*)
{
    // The pointer is read once, here: a later setScenes() does not reach an instance that already
    // exists.
    return new Screenshot(sScenes.load());
}

QString Screenshot::fileName(int sceneId)
{
    return QStringLiteral("vtl_%1.png").arg(sceneId, 5, 10, QLatin1Char('0'));
}

int Screenshot::nextTourScene(int sceneId)
{
    // Ids outside the cases go up by one, so a tour begun at 300 still meets the jump at 501. The
    // last jump leads to 50620, then 50621 and 50622 follow.
    switch (sceneId) {
    case 4: return 6;
    case 16: return 18;
    case 42: return 44;
    case 64: return 66;
    case 78: return 80;
    case 99: return 200;
    case 201: return 500;
    case 501: return 40106;
    case 40107: return 50620;
    default: return sceneId + 1;
    }
}

QString Screenshot::picturePath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" + m_childPath + "/" +
           fileName(m_sceneId);
}

void Screenshot::makeChildPath()
{
    if (!m_scenes) return;
    const Region region = m_scenes->currentRegionType();
    const Language language(m_scenes->currentLanguage(), region);
    m_childPath =
        QStringLiteral("vtl_screen/%1_%2_%3")
            .arg(QString::fromStdString(static_cast<std::string>(region)), QString::fromStdString(language.code()),
                 QString::fromStdString(static_cast<std::string>(m_scenes->currentBrand())));
    // A failure is logged but not reported to the caller, which goes on to try the picture.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/" + m_childPath;
    if (!PrivateFolder::makeFolders(QFile::encodeName(folder).toStdString()))
        __brdebug(LOG_ERROR, "makeChildPath", "[SCREENSHOT] %s cannot be made", folder.toUtf8().constData());
}

void Screenshot::takeCurrentScreen()
{
    if (!m_scenes) return;
    makeChildPath();
    m_sceneId = m_scenes->currentSceneId();
    saveCurrentScreen();
}

void Screenshot::takeScreens()
{
    if (!m_scenes) return;
    makeChildPath();
    m_sceneId = m_scenes->currentSceneId();
    // The folder is settled here for the whole tour; the steps do not rebuild it when the language
    // or brand changes.
    QMetaObject::invokeMethod(this, &Screenshot::takeScreensInternal, Qt::QueuedConnection);
}

QWindow* Screenshot::windowToGrab()
{
    if (QWindow* focused = QGuiApplication::focusWindow()) return focused;
    return ScenarioTestRunner::GetInstance()->mainWindow();
}

void Screenshot::saveCurrentScreen()
{
    constexpr const char* kFunction = "saveCurrentScreen";
    const QString path = picturePath();
    QWindow* window = windowToGrab();
    if (!window) {
        __brdebug(LOG_ERROR, kFunction, "[SCREENSHOT] no window to take for %s", path.toUtf8().constData());
        return;
    }
    // Without any screen the picture stays null, which the check below logs like a failed save.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // The window's own area: the coordinates are the window's, so its place on the screen does
    // not shift the picture.
    const QPixmap picture =
        screen ? screen->grabWindow(window->winId(), 0, 0, window->width(), window->height()) : QPixmap();
    if (picture.isNull() || !picture.save(path))
        __brdebug(LOG_ERROR, kFunction, "[SCREENSHOT] %s not saved", path.toUtf8().constData());
}

void Screenshot::takeScreensInternal()
{
    if (!m_scenes) return;
    saveCurrentScreen();
    const int taken = m_sceneId;
    // A tour begun beyond the last scene takes one picture and ends here.
    if (taken >= kLastTourScene) {
        QCoreApplication::quit();
        return;
    }
    // The id must change before the next step, which names its file by it.
    m_sceneId = nextTourScene(taken);
    m_scenes->showTourScene(m_sceneId);
    QTimer::singleShot(m_stepDelay, this, &Screenshot::takeScreensInternal);
}
