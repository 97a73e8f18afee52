#pragma once

#include "domain/TranslatorStack.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class DefLanguages;
class HPlatformInterface;
class QGuiApplication;
class QQmlComponent;
class QQmlEngine;
class QmlLogger;
class SceneController;
class UpdateSceneController;

// The program's QML side: the engine with the four objects the screens use ("SceneController",
// "UpdateSceneController", "idString", "QmlLogger"), the program's QML types and the image
// provider "auto"; the developer file's switches, the saved profile, the fonts and the
// translation of the current language. GUI thread only.
class AppEngine : public QObject {
    Q_OBJECT
public:
    // The program's, made on first use and kept until the process ends.
    static AppEngine* getInstance();

    explicit AppEngine(QObject* parent = nullptr);
    ~AppEngine() override;

    // Sets everything up, once: the developer file, the engine, the profile read through
    // `facade`, the fonts and the current language. `application` may be null (no event loop).
    void initialize(QGuiApplication* application, HPlatformInterface& facade);
    // Loads the QML document at `url` and makes its root object, a window raised above the other
    // programs' and activated. False, logged as an error with the document's errors, when it does
    // not load or its root object cannot be made: nothing is shown.
    bool createSceneMain(std::string const& url);
    // The event loop's result; 0 without an application.
    int exec();

    QQmlEngine* engine() const { return mEngine.get(); }

    // The start-up font and colour of the current brand and language.
    void initFont();
    // Loads and installs the translation of `lang`: a language without a message file gives way
    // to the region's default language (English when the region has none), which is saved as the
    // current language; one that does not load shows in English.
    void setLanguageMode(QString lang);
    // Logs the machine.
    void makeUserProfileConfig();
    // Hands the saved profile to the screens.
    void loadUserProfileConfig();

public slots:
    void changeLanguage(QString langValue);
    void setHideWindow();

private:
    QGuiApplication* mApplication = nullptr;
    HPlatformInterface* mFacade = nullptr;
    std::unique_ptr<QQmlEngine> mEngine;
    // The component of the last document loaded.
    std::unique_ptr<QQmlComponent> mComponent;
    // The root objects made, destroyed before their component and engine.
    std::vector<std::unique_ptr<QObject>> mRoots;
    TranslatorStack mTranslations;
    SceneController* mScenes;
    UpdateSceneController* mUpdateScenes;
    DefLanguages* mTexts;
    QmlLogger* mLogger;
};
