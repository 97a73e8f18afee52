#pragma once

#include "domain/TranslatorStack.h"

#include <QObject>
#include <QString>

#include <memory>

class QGuiApplication;
class QQmlComponent;
class QQmlEngine;
class QmlLogger;

namespace quillon {

class DefLanguages;
class SceneController;

// Quillon's QML side: the engine with the three objects the screens use ("SceneController",
// "idString", "QmlLogger"), the profile the main program stored (region, brand, language) with the
// brand's fonts, the translations, and the host window of the screens. Lives on the GUI thread.
class AppEngine : public QObject {
    Q_OBJECT
public:
    AppEngine(SceneController& scenes, DefLanguages& texts, QmlLogger& logger);
    ~AppEngine() override;

    // Sets the QML side up and loads the host window; `iniPath` is the main program's settings file.
    void initialize(QGuiApplication& app, std::string const& iniPath);
    // Swaps the translation of the screens; English stays installed beneath it, so a text the
    // translation lacks shows in English. False when the language's translation did not load.
    bool setLanguageMode(QString const& lang);
    // The host window; null when it could not be made.
    QObject* hostWindow() const { return mHost.get(); }

public slots:
    void changeLanguage(QString langValue);

private:
    void loadUserProfileConfig(std::string const& iniPath);
    void updateFontInfo();

    SceneController& mScenes;
    DefLanguages& mTexts;
    QmlLogger& mLogger;
    TranslatorStack mTranslations{QStringLiteral(":/translations/quillon_")};
    // Destroyed in this order: the window, its component, then the engine.
    std::unique_ptr<QQmlEngine> mEngine;
    std::unique_ptr<QQmlComponent> mComponent;
    std::unique_ptr<QObject> mHost;
};

// Registers Quillon's resources (screens, images, translations) with the resource system.
void initResources();

} // namespace quillon
