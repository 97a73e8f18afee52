/*
 * Holds the state that the QML screens bind to. Each setter stores its value before it emits the
 * change signal, so a binding that reads the property back on that signal gets the new value. The
 * stored brand, region and language numbers also choose the web link when a screen asks to open
 * one. A retry and the tuning steps change the screen through setSceneQmlUrl, so QML learns of
 * them by the same signal as any other screen change.
 */
#include "updater/SceneController.h"

#include "core/fonts/FontFaces.h"
#include "core/settings/WebHosts.h"
#include "updater/ProfileTables.h"
#include "updater/QuillonLog.h"
#include "updater/Screens.h"
#include "updater/WebLinks.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QUrl>

namespace quillon {

namespace {

QString familyOf(QString const& font)
{
    return QString::fromStdString(fonts::installedFace(font.toStdString()).family);
}

} // namespace

// An entry's position is its tuning index: 0 shows the download screen and 4 the retry screen.
// Moving an entry changes what a given index shows.
const QStringList SceneController::TUNING_SCENES{screens::DOWNLOADING, screens::NO_NETWORK, screens::NO_UPDATE_FILE,
                                                 screens::UPDATE_STOPPED, screens::UPDATE_FAIL_RETRY};

SceneController::SceneController(QObject* parent) : QObject(parent)
{
    writeLog(LOG_LEVEL_INFO, "SceneController::SceneController", "...");
    setFontInfo(LUMERIS_FONT);
    writeLog(LOG_LEVEL_INFO, "SceneController::SceneController", "mVectorTuningSceneQmlUrl size:%d",
             static_cast<int>(TUNING_SCENES.size()));
}

void SceneController::setSceneQmlUrl(QString const& url)
{
    mSceneQmlUrl = url;
    emit sceneQmlUrlChanged();
}

void SceneController::setCurrentLanguage(QString const& language)
{
    mCurrentLanguage = language;
    emit currentLanguageChanged();
}

void SceneController::setCurrentLanguageValue(int value)
{
    mCurrentLanguageValue = value;
    emit currentLanguageValueChanged();
}

void SceneController::setRefFontInfo(QString const& font)
{
    mRefFontInfo = font;
    // Looked up before the signal goes out, because nRefFontFamily has no signal of its own and is
    // read again on refFontInfoChanged. setFontInfo keeps the same order for nFontFamily.
    mRefFontFamily = familyOf(font);
    emit refFontInfoChanged();
}

void SceneController::setFontInfo(QString const& font)
{
    mFontInfo = font;
    mFontFamily = familyOf(font);
    emit fontInfoChanged();
}

void SceneController::setBrandType(int brand)
{
    mBrandType = brand;
    emit brandChanged();
}

void SceneController::setRegionType(int region)
{
    mRegionType = region;
    emit regionChanged();
}

void SceneController::setLayoutMirroringEnabled(bool enabled)
{
    mLayoutMirroringEnabled = enabled;
    emit layoutMirroringEnabledChanged();
}

void SceneController::setDownloadProgressBar(int percent)
{
    mDownloadProgressBar = percent;
    emit downloadProgressBarChanged();
}

void SceneController::setInstallProgressBar(int percent)
{
    mInstallProgressBar = percent;
    emit installProgressBarChanged();
}

void SceneController::initialize()
{
    writeLog(LOG_LEVEL_INFO, "SceneController::initialize", "SceneController::initialize => Start");
}

void SceneController::sendFinishComplete()
{
    writeLog(LOG_LEVEL_INFO, "SceneController::sendFinishComplete", "SceneController::sendFinishComplete");
    QCoreApplication::quit();
}

QString SceneController::sendOpenUrlRequest(int urlType)
{
    constexpr const char* kFunction = "SceneController::sendOpenUrlRequest";
    writeLog(LOG_LEVEL_INFO, kFunction, "Start => [ %d ]", urlType);
    const QString link = QString::fromStdString(
        webLink(urlType, mBrandType, mRegionType, mCurrentLanguageValue, webhosts::brandHost(mBrandType)));
    writeLog(LOG_LEVEL_INFO, kFunction, "Start => [ %s ]", link.toUtf8().constData());
    if (link.isEmpty())
        writeLog(LOG_LEVEL_ERROR, kFunction, "url is empty");
    else
        QDesktopServices::openUrl(QUrl(link));
    return link;
}

void SceneController::sendRetryUpdate()
{
    writeLog(LOG_LEVEL_INFO, "SceneController::sendRetryUpdate", "SceneController::sendRetryUpdate");
    // The screen changes before the callback runs, so a screen that the callback sets is not
    // overwritten by the download screen.
    setSceneQmlUrl(screens::DOWNLOADING);
    // Calling an empty std::function throws, so without a callback only the screen changes.
    if (mRetryUpdate) mRetryUpdate();
}

void SceneController::setTuningSceneIndex(int tuningSceneIndex)
{
    mTuningSceneIndex = tuningSceneIndex;
    emit tuningSceneIndexChanged();
}

// Expects an index inside the list, since QStringList::at() does not recover from one outside it;
// the three callers check first.
void SceneController::showTuningScene(int index)
{
    mTuningSceneIndex = index;
    setSceneQmlUrl(TUNING_SCENES.at(index));
}

void SceneController::setTuningScene(int tuningSceneIndex)
{
    if (tuningSceneIndex < 0 || tuningSceneIndex >= TUNING_SCENES.size()) return;
    showTuningScene(tuningSceneIndex);
}

void SceneController::setNextTuningScene()
{
    // With five entries, index 3 moves on to 4 and index 4 stays. The initial -1 is refused as
    // well, so stepping needs an index inside the list to start from.
    if (mTuningSceneIndex < 0 || mTuningSceneIndex >= TUNING_SCENES.size() - 1) return;
    showTuningScene(mTuningSceneIndex + 1);
}

void SceneController::setPrevTuningScene()
{
    if (mTuningSceneIndex < 1 || mTuningSceneIndex >= TUNING_SCENES.size()) return;
    showTuningScene(mTuningSceneIndex - 1);
}

int SceneController::getStringWidth(QString srcString, int fontPixelSize, bool bold)
{
    // A copy, so the size and weight set here leave the application's font as it is. The result is
    // the advance, where following text would start, and not the bounds of the drawn glyphs.
    QFont font = QGuiApplication::font();
    font.setPixelSize(fontPixelSize);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return QFontMetrics(font).horizontalAdvance(srcString);
}

} // namespace quillon
