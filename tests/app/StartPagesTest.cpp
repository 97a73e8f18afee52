// The two pages the start-up shows on their own: the duplicate-start page (a window of the
// program's size and theme) and the no-network notice. Each shows its texts and its OK ends the
// program (sendFinishComplete(true)).
#include "app/FontFamilies.h"
#include "core/log/QmlLogger.h"
#include "domain/DefLanguages.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// What the pages read of the two controllers.
class Controllers : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool nLayoutMirroringEnabled MEMBER mirrored CONSTANT)
    Q_PROPERTY(QString strError MEMBER error CONSTANT)
    Q_PROPERTY(QString nFontInfo MEMBER font CONSTANT)
    Q_PROPERTY(QString nBoldFontInfo MEMBER font CONSTANT)
    Q_PROPERTY(int nBrandColor MEMBER brandColor CONSTANT)
public:
    // Records the flag of each call, so the test sees both how often the page asked to finish and
    // whether it forced it.
    Q_INVOKABLE void sendFinishComplete(bool force = false) { finishes.push_back(force); }

    bool mirrored = false;
    // The no-network page shows this right after its error text; the "error" label's expected
    // ending below must stay equal to it.
    QString error = "ERROR_ALL";
    QString font = "NotoSans-Regular.ttf";
    int brandColor = 0;
    std::vector<bool> finishes;
};

// A label of a page: its object name, its text id and what follows the text.
struct Label {
    const char* name;
    const char* id;
    // Empty when the label shows its text alone.
    const char* after;
};
struct Page {
    const char* url;
    std::vector<Label> labels;
    // The object name of the OK item, which must have a text property and a clicked signal without
    // required arguments.
    const char* ok;
    bool frameless;
    int width;
};

class StartPagesTest : public ::testing::TestWithParam<Page> {};

TEST_P(StartPagesTest, ShowsItsTextsAndItsOkEndsTheProgram)
{
    FontFamilies::declareQML();
    QQmlEngine engine;
    Controllers controllers;
    DefLanguages* texts = DefLanguages::getInstance();
    // One object stands in for both controllers, so a finish request lands in the same list
    // whichever name the page uses. The context properties are set before create(), because the
    // page's bindings are first evaluated there.
    engine.rootContext()->setContextProperty("SceneController", &controllers);
    engine.rootContext()->setContextProperty("UpdateSceneController", &controllers);
    engine.rootContext()->setContextProperty("idString", texts);
    engine.rootContext()->setContextProperty("QmlLogger", QmlLogger::getInstance());
    QQmlComponent component(&engine, QUrl(GetParam().url));
    // Locals are destroyed in reverse order, so the page goes before the controllers and the
    // engine its bindings refer to.
    std::unique_ptr<QObject> page(component.create());
    ASSERT_TRUE(page) << component.errorString().toStdString();
    // The root object must itself be a window, since the flags and the width are read from it.
    auto* window = qobject_cast<QQuickWindow*>(page.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(bool(window->flags() & Qt::FramelessWindowHint), GetParam().frameless);
    EXPECT_EQ(window->width(), GetParam().width);

    for (const Label& expected : GetParam().labels) {
        // The search goes by objectName through all descendants, so renaming an item in the QML
        // means changing the case too.
        auto* label = page->findChild<QQuickItem*>(expected.name);
        ASSERT_NE(label, nullptr) << expected.name;
        const QString text = texts->property(expected.id).toString();
        // Each text id is read as a property of the language object. An unknown id would read as
        // an empty string, and an empty label would then pass the comparison below.
        EXPECT_FALSE(text.isEmpty()) << expected.id;
        EXPECT_EQ(label->property("text").toString(), text + expected.after) << expected.name;
    }
    auto* ok = page->findChild<QQuickItem*>(GetParam().ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->property("text").toString(), texts->property("LID_PC_60000_05").toString());
    // Emits the signal directly, without a mouse event, so the page's handler has run by the time
    // the call returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(ok, "clicked"));
    // Exactly one entry, true: a second request or an unforced one would fail here.
    EXPECT_EQ(controllers.finishes, std::vector<bool>{true});
}

// In the last label the expected text is that of LID_PC_60200_19 with ERROR_ALL joined on, without
// a space between them.
INSTANTIATE_TEST_SUITE_P(Pages, StartPagesTest,
                         ::testing::Values(Page{"qrc:/qml/notification/DuplicatedExecute.qml",
                                                {{"popupTitle", "LID_PC_60000_03", ""},
                                                 {"popupMessage", "LID_PC_60000_04", ""}},
                                                "popupAccept", false, 1280},
                                           Page{"qrc:/qml/notification/Noti_NoNetworkConnection.qml",
                                                {{"title", "LID_PC_60100_01", ""},
                                                 {"message", "LID_PC_60100_02", ""},
                                                 {"advice", "LID_PC_60100_03", ""},
                                                 {"error", "LID_PC_60200_19", "ERROR_ALL"}},
                                                "ok", true, 460}));

} // namespace

#include "StartPagesTest.moc"
