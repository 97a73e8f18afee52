#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillon {

// The object behind Quillon's screens, published to QML as "SceneController": the screen shown,
// the two progress bars, the profile's brand, region, language and fonts, and the tuning list
// through which designers step over every screen. Lives on the GUI thread; the state machine's
// changes reach it there (QuillonScreen). Writing a property from QML stores it and emits its
// signal even when the value stays.
class SceneController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString qsSceneQmlUrl READ sceneQmlUrl WRITE setSceneQmlUrl NOTIFY sceneQmlUrlChanged)
    Q_PROPERTY(QString nCurrentLanguage READ currentLanguage WRITE setCurrentLanguage NOTIFY currentLanguageChanged)
    Q_PROPERTY(int nCurrentLanguageValue READ currentLanguageValue WRITE setCurrentLanguageValue NOTIFY
                   currentLanguageValueChanged)
    Q_PROPERTY(QString nRefFontInfo READ refFontInfo WRITE setRefFontInfo NOTIFY refFontInfoChanged)
    Q_PROPERTY(QString nFontInfo READ fontInfo WRITE setFontInfo NOTIFY fontInfoChanged)
    Q_PROPERTY(int nBrandType READ brandType WRITE setBrandType NOTIFY brandChanged)
    Q_PROPERTY(int nRegionType READ regionType WRITE setRegionType NOTIFY regionChanged)
    Q_PROPERTY(bool nLayoutMirroringEnabled READ layoutMirroringEnabled WRITE setLayoutMirroringEnabled NOTIFY
                   layoutMirroringEnabledChanged)
    Q_PROPERTY(int nDownloadProgressBar READ downloadProgressBar WRITE setDownloadProgressBar NOTIFY
                   downloadProgressBarChanged)
    Q_PROPERTY(
        int nInstallProgressBar READ installProgressBar WRITE setInstallProgressBar NOTIFY installProgressBarChanged)
    Q_PROPERTY(int nTuningSceneIndex READ getTuningSceneIndex WRITE setTuningSceneIndex NOTIFY tuningSceneIndexChanged)
    // The installed families that stand for the two fonts (core/fonts), for the screens' text.
    Q_PROPERTY(QString nFontFamily READ fontFamily NOTIFY fontInfoChanged)
    Q_PROPERTY(QString nRefFontFamily READ refFontFamily NOTIFY refFontInfoChanged)

public:
    explicit SceneController(QObject* parent = nullptr);

    // The screens of the tuning list, in order.
    static const QStringList TUNING_SCENES;

    // What the retry button starts (the update again from its start).
    void setRetryUpdate(std::function<void()> retry) { mRetryUpdate = std::move(retry); }

    QString sceneQmlUrl() const { return mSceneQmlUrl; }
    void setSceneQmlUrl(QString const& url);
    QString currentLanguage() const { return mCurrentLanguage; }
    void setCurrentLanguage(QString const& language);
    int currentLanguageValue() const { return mCurrentLanguageValue; }
    void setCurrentLanguageValue(int value);
    QString refFontInfo() const { return mRefFontInfo; }
    void setRefFontInfo(QString const& font);
    QString fontInfo() const { return mFontInfo; }
    void setFontInfo(QString const& font);
    int brandType() const { return mBrandType; }
    void setBrandType(int brand);
    int regionType() const { return mRegionType; }
    void setRegionType(int region);
    bool layoutMirroringEnabled() const { return mLayoutMirroringEnabled; }
    void setLayoutMirroringEnabled(bool enabled);
    int downloadProgressBar() const { return mDownloadProgressBar; }
    void setDownloadProgressBar(int percent);
    int installProgressBar() const { return mInstallProgressBar; }
    void setInstallProgressBar(int percent);
    QString fontFamily() const { return mFontFamily; }
    QString refFontFamily() const { return mRefFontFamily; }

signals:
    void sceneQmlUrlChanged();
    void currentLanguageChanged();
    void currentLanguageValueChanged();
    // Asks for the translation of `languageId`.
    void languageChanged(QString languageId);
    void refFontInfoChanged();
    void fontInfoChanged();
    void brandChanged();
    void regionChanged();
    void layoutMirroringEnabledChanged();
    void downloadProgressBarChanged();
    void installProgressBarChanged();
    void tuningSceneIndexChanged();

public slots:
    void initialize();
    // Ends the program.
    void sendFinishComplete();
    // Opens the brand's update guide (0) or customer-service page (1) in the browser; returns the link.
    QString sendOpenUrlRequest(int urlType);
    // Shows the download screen and starts the update again.
    void sendRetryUpdate();
    int getTuningSceneIndex() const { return mTuningSceneIndex; }
    void setTuningSceneIndex(int tuningSceneIndex);
    // Shows the tuning screen of that index; an index outside the list does nothing.
    void setTuningScene(int tuningSceneIndex);
    // The next or previous tuning screen; nothing at the ends or outside tuning mode.
    void setNextTuningScene();
    void setPrevTuningScene();
    // Width in pixels of `srcString` in the application's font at that size.
    int getStringWidth(QString srcString, int fontPixelSize, bool bold = false);

private:
    void showTuningScene(int index);

    QString mSceneQmlUrl;
    QString mCurrentLanguage;
    int mCurrentLanguageValue = 0;
    QString mRefFontInfo;
    QString mFontInfo;
    int mBrandType = 0;
    int mRegionType = 0;
    bool mLayoutMirroringEnabled = false;
    int mDownloadProgressBar = 0;
    int mInstallProgressBar = 0;
    int mTuningSceneIndex = -1;
    QString mFontFamily;
    QString mRefFontFamily;
    std::function<void()> mRetryUpdate;
};

} // namespace quillon
