// What the screen tests share: the QML warnings collected while a test runs (any one fails it),
// the program's engine on a facade of its own with a saved profile, and the root window.
#pragma once

#include "app/AppEngine.h"
#include "platform/HPlatformInterface.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

namespace screenstest {

// Collects every message above debug and info level while it is installed.
class Warnings {
public:
    Warnings() { mPrevious = qInstallMessageHandler(collect); }
    ~Warnings() { qInstallMessageHandler(mPrevious); }
    Warnings(Warnings const&) = delete;
    Warnings& operator=(Warnings const&) = delete;

    // The messages since the last call, one a line.
    static std::string take()
    {
        std::lock_guard<std::mutex> lock(sLock);
        std::string all;
        all.swap(sText);
        return all;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtDebugMsg || type == QtInfoMsg) return;
        std::lock_guard<std::mutex> lock(sLock);
        sText += text.toStdString() + "\n";
    }

    static inline std::mutex sLock;
    static inline std::string sText;
    QtMessageHandler mPrevious = nullptr;
};

// The program's engine with the profile of `region`, brand CV and English, on a facade of its own.
class ProfileEngine {
public:
    explicit ProfileEngine(const char* region) : mFacade(HPlatformInterface::create())
    {
        mFacade->setVtlINI(inihelper::KEY_REGION, region, inihelper::SECTION_COMMON);
        mFacade->setVtlINI(inihelper::KEY_BRAND, "CV", inihelper::SECTION_COMMON);
        mFacade->setVtlINI(inihelper::KEY_CURRENT_LANGUAGE, "en_US", inihelper::SECTION_COMMON);
        mEngine->initialize(nullptr, *mFacade);
    }
    ~ProfileEngine()
    {
        mEngine.reset();
        mFacade->release();
    }
    AppEngine& engine() { return *mEngine; }
    HPlatformInterface& facade() { return *mFacade; }

private:
    std::unique_ptr<HPlatformInterface> mFacade;
    std::unique_ptr<AppEngine> mEngine = std::make_unique<AppEngine>();
};

// The root page made in `engine`; with `shown` as a 1280x800 window on the display.
inline std::unique_ptr<QObject> makeRoot(AppEngine& engine)
{
    QQmlComponent component(engine.engine(), QUrl("qrc:/qml/VtlHome.qml"));
    std::unique_ptr<QObject> root(component.create());
    EXPECT_TRUE(root) << component.errorString().toStdString();
    if (auto* window = qobject_cast<QQuickWindow*>(root.get())) window->resize(1280, 800);
    return root;
}

} // namespace screenstest
