// What the screen tests share: the QML warnings collected while a test runs (any one fails it),
// the program's engine on a facade of its own with a saved profile, the root window driven as a
// user drives it, and the progress the update pages showed.
#pragma once

#include "app/AppEngine.h"
#include "platform/HPlatformInterface.h"

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

// A test suite of the root page shown as a window, on one engine of a region for the whole suite
// (`makeEngine` in SetUpTestSuite); `showRoot` makes the page and shows it, the QML warnings taken
// so far dropped.
class RootWindowTest : public ::testing::Test {
protected:
    static void makeEngine(const char* region) { sEngine = new ProfileEngine(region); }
    static void TearDownTestSuite()
    {
        delete sEngine;
        sEngine = nullptr;
    }
    void showRoot()
    {
        Warnings::take();
        mRoot = makeRoot(sEngine->engine());
        mWindow = qobject_cast<QQuickWindow*>(mRoot.get());
        ASSERT_TRUE(mWindow);
        mWindow->show();
        mWindow->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(mWindow));
    }

    static inline ProfileEngine* sEngine = nullptr;
    Warnings mWarnings;
    std::unique_ptr<QObject> mRoot;
    QQuickWindow* mWindow = nullptr;
};

// The root window as a user sees it: the page on top of its stack, the popup on top, items found
// by object name and clicked with real mouse events, and photographs of it.
class RootWindow {
public:
    explicit RootWindow(QQuickWindow* window) : mWindow(window) {}

    QQuickWindow* window() const { return mWindow; }
    // The page on top of the root page's stack.
    QQuickItem* topPage() const
    {
        QObject* stack = mWindow->findChild<QObject*>("pageStack");
        return stack ? stack->property("currentItem").value<QQuickItem*>() : nullptr;
    }
    // The settings page in its layer; null when it is not open.
    QQuickItem* settingsPage() const
    {
        auto* layer = mWindow->findChild<QQuickItem*>("settingsLayer");
        return layer ? layer->property("item").value<QQuickItem*>() : nullptr;
    }
    // The popup on top (over the page, or in the settings layer while settings are open); null when
    // none is up.
    QQuickItem* topPopup() const
    {
        for (const char* name : {"popupLayer", "settingsLayer"}) {
            auto* layer = mWindow->findChild<QQuickItem*>(name);
            QList<QQuickItem*> popups = layer ? layer->childItems() : QList<QQuickItem*>();
            popups.removeAll(settingsPage());
            if (!popups.isEmpty()) return popups.last();
        }
        return nullptr;
    }
    // The object name of the popup on top, else "settings" while they are open, else of the page on
    // top, else "home".
    std::string shown() const
    {
        if (QQuickItem* popup = topPopup()) return popup->objectName().toStdString();
        if (settingsPage()) return "settings";
        if (QQuickItem* page = topPage()) return page->objectName().toStdString();
        return "home";
    }
    // The item at `path` ("list/row1": "row1" inside "list") on the top popup, else on the settings
    // page, else on the top page, else anywhere in the window; found among the items shown (a
    // repeater's rows too).
    QQuickItem* find(const std::string& path) const
    {
        QQuickItem* scope = topPopup();
        if (!scope) scope = settingsPage();
        if (!scope) scope = topPage();
        if (!scope) scope = mWindow->contentItem();
        size_t from = 0;
        while (scope && from <= path.size()) {
            const size_t slash = std::min(path.find('/', from), path.size());
            scope = below(scope, QString::fromStdString(path.substr(from, slash - from)));
            from = slash + 1;
        }
        return scope;
    }
    // A real click in the middle of the item at `path`, once it is shown and enabled.
    ::testing::AssertionResult click(const std::string& path) const
    {
        QQuickItem* item = nullptr;
        if (!QTest::qWaitFor([&] {
                item = find(path);
                return item && item->isVisible() && item->isEnabled() && item->width() > 0;
            }))
            return ::testing::AssertionFailure() << path << " is not shown and enabled on " << shown();
        click(item);
        return ::testing::AssertionSuccess();
    }
    // A real click in the middle of `item`.
    void click(QQuickItem* item) const
    {
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(mWindow, Qt::LeftButton, Qt::NoModifier, centre);
    }
    // What the window shows, written to screens/<name>.png in the working (build) folder.
    void grab(const QString& name) const
    {
        QDir().mkpath("screens");
        EXPECT_TRUE(mWindow->grabWindow().save(QString("screens/%1.png").arg(name)));
    }

private:
    // The first item named `name` below `item`, breadth first.
    static QQuickItem* below(QQuickItem* item, const QString& name)
    {
        QList<QQuickItem*> next = item->childItems();
        while (!next.isEmpty()) {
            QQuickItem* candidate = next.takeFirst();
            if (candidate->objectName() == name) return candidate;
            next += candidate->childItems();
        }
        return nullptr;
    }

    QQuickWindow* mWindow;
};

// The texts on show in `window` that do not fit their boxes, one line each: a text wider than its
// box that neither elides nor wraps, a wrapped text with a word wider than its box or lines below
// its box, and a text cut short (elided, or lines dropped).
inline std::vector<std::string> cutTexts(QQuickWindow* window)
{
    std::vector<std::string> found;
    const auto describe = [](QQuickItem* item, const char* fault) {
        const QString name = item->objectName().isEmpty() ? QString() : item->objectName() + " ";
        return (name + "\"" + item->property("text").toString().left(60) + "\" " + fault + " (width " +
                QString::number(item->width()) + ", needs " + QString::number(item->implicitWidth()) + ")")
            .toStdString();
    };
    std::vector<QQuickItem*> open{window->contentItem()};
    while (!open.empty()) {
        QQuickItem* item = open.back();
        open.pop_back();
        if (!item->isVisible() || item->opacity() <= 0.0) continue;
        for (QQuickItem* child : item->childItems()) open.push_back(child);
        if (!item->inherits("QQuickText") || item->property("text").toString().isEmpty() || item->width() <= 0)
            continue;
        constexpr int kElideNone = 3;
        constexpr int kNoWrap = 0;
        const bool elides = item->property("elide").toInt() != kElideNone;
        const bool wraps = item->property("wrapMode").toInt() != kNoWrap;
        const double slack = 1.0;
        if (!elides && !wraps && item->implicitWidth() > item->width() + slack)
            found.push_back(describe(item, "overflows its box"));
        else if (wraps && item->property("contentWidth").toDouble() > item->width() + slack)
            found.push_back(describe(item, "has a word wider than its box"));
        else if (item->property("contentHeight").toDouble() > item->height() + slack)
            found.push_back(describe(item, "runs below its box"));
        else if (item->property("truncated").toBool())
            found.push_back(describe(item, "is cut short"));
    }
    return found;
}

// The progress the update pages showed, by the phase each showed it for: it never goes back
// within a phase.
class ShownProgress {
public:
    // Notes what `page` shows now.
    void note(const QQuickItem* page)
    {
        if (!page) return;
        const int phase = page->property("shownPhase").toInt();
        const int shown = page->property("shownProgress").toInt();
        if (phase >= 0 && page->property("shownPhase").isValid()) mShown[phase].push_back(shown);
        mLast = shown;
    }
    // The last progress noted.
    int last() const { return mLast; }
    void expectNeverWentBack() const
    {
        EXPECT_FALSE(mShown.empty());
        for (const auto& [phase, shown] : mShown)
            EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << phase << ": " << testing::PrintToString(shown);
    }

private:
    std::map<int, std::vector<int>> mShown;
    int mLast = 0;
};

} // namespace screenstest
