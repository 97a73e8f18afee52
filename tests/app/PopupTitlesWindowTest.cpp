// Popup titles in the root window on a real display (Xvfb): a title longer than the popup's card
// wraps to a second line and shows whole, in every language the program carries and in each
// brand's font; the popups whose titles were cut show whole in the pictures of "screens/".
#include "ScreensSupport.h"

#include "app/scenecontroller/SceneController.h"
#include "domain/SceneIds.h"

#include <QDir>
#include <QFile>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using screenstest::Warnings;

class PopupTitlesWindowTest : public screenstest::RootWindowTest {
protected:
    static void SetUpTestSuite() { makeEngine("EU"); }
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(showRoot());
    }
    void TearDown() override
    {
        SceneController::getInstance()->sendCurrentViewMode(SCENE_HOME);
        QTest::qWait(20);
        sEngine->engine().changeLanguage("en_US");
        mRoot.reset();
    }

    // The texts of `language` in the theme (and so the fonts) of `brand`.
    void use(const char* language, int brand)
    {
        sEngine->engine().changeLanguage(language);
        SceneController::getInstance()->sendBrandType(brand);
    }
    // Shows the popup of `scene` over the home page, in `language` and the theme of `brand`.
    void show(const char* language, int brand, int scene)
    {
        SceneController& scenes = *SceneController::getInstance();
        use(language, brand);
        scenes.sendCurrentViewMode(SCENE_HOME);
        QTest::qWait(20);
        scenes.sendCurrentViewMode(scene);
        QTest::qWait(150);
    }
    QQuickItem* title() const
    {
        QQuickItem* popup = screenstest::RootWindow(mWindow).topPopup();
        return popup ? popup->findChild<QQuickItem*>("popupTitle") : nullptr;
    }
    QString text(const QString& id) const
    {
        QObject* texts = sEngine->engine().engine()->rootContext()->contextProperty("idString").value<QObject*>();
        return texts ? texts->property(id.toLatin1().constData()).toString() : QString();
    }

};

// The popups whose titles the one-line title cut short, in the languages that cut them.
TEST_F(PopupTitlesWindowTest, TheLongTitlesShowWholeOnTwoLines)
{
    struct Case {
        const char* language;
        int scene;
    };
    const Case cases[] = {
        {"es_EU", SCENE_HARDDISK_MAP_SAVEPATH_ERROR},
        {"it_IT", SCENE_HARDDISK_MAP_SAVEPATH_ERROR},
        {"fr_EU", SCENE_HARDDISK_MAP_SAVEPATH_ERROR},
        {"pt_PT", SCENE_HARDDISK_MAP_SAVEPATH_ERROR},
        {"pl_PL", SCENE_HARDDISK_MAP_SAVEPATH_ERROR},
        {"es_EU", SCENE_SETTING_HARDDISK_MAP_SAVEFOLDER_ERROR},
        {"it_IT", SCENE_SETTING_HARDDISK_MAP_SAVEFOLDER_ERROR},
        {"fr_EU", SCENE_SETTING_HARDDISK_MAP_SAVEFOLDER_ERROR},
        {"pt_PT", SCENE_SETTING_HARDDISK_MAP_SAVEFOLDER_ERROR},
        {"pl_PL", SCENE_SETTING_HARDDISK_MAP_SAVEFOLDER_ERROR},
        {"fr_EU", SCENE_SYSTEM_UPDATE_INFO},
        {"it_IT", SCENE_INF_DOWNLOAD_ERROR},
        {"ro_RO", SCENE_INF_DOWNLOAD_ERROR},
    };
    QDir().mkpath("screens");
    for (const Case& c : cases) {
        for (const int brand : {0, 1, 2}) {
            const std::string where =
                std::string(c.language) + " brand " + std::to_string(brand) + " scene " + std::to_string(c.scene);
            show(c.language, brand, c.scene);
            QQuickItem* shown = title();
            ASSERT_TRUE(shown) << where;
            EXPECT_FALSE(shown->property("truncated").toBool())
                << where << ": " << shown->property("text").toString().toStdString();
            const std::vector<std::string> cut = screenstest::cutTexts(mWindow);
            EXPECT_TRUE(cut.empty()) << where << ":\n" << ::testing::PrintToString(cut);
            EXPECT_TRUE(mWindow->grabWindow().save(
                QString("screens/popup_title_%1_brand%2_%3.png").arg(c.language).arg(brand).arg(c.scene)));
        }
    }
    EXPECT_EQ(Warnings::take(), "");
}

// Every title the popups' table names, in every language the program carries, in the popup's title.
TEST_F(PopupTitlesWindowTest, EveryPopupTitleShowsWholeInEveryLanguage)
{
    QFile table(":/qml/components/SceneTexts.js");
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    QStringList ids;
    QRegularExpressionMatchIterator found =
        QRegularExpression("title: \"(LID_P[CI]_\\d+_\\d+)\"").globalMatch(QString::fromUtf8(table.readAll()));
    while (found.hasNext())
        ids.append(found.next().captured(1));
    ids.removeDuplicates();
    ASSERT_GT(ids.size(), 40);
    const QStringList languages =
        QDir(":/translations").entryList({"navi_*.qm"}).replaceInStrings(QRegularExpression("^navi_(.*)\\.qm$"), "\\1");
    ASSERT_EQ(languages.size(), 34);

    show("en_US", 0, SCENE_SYSTEM_UPDATE_INFO);
    QQuickItem* shown = title();
    ASSERT_TRUE(shown);
    for (const QString& language : languages) {
        for (const int brand : {0, 1, 2}) {
            use(language.toLatin1().constData(), brand);
            for (const QString& id : ids) {
                shown->setProperty("text", text(id));
                EXPECT_FALSE(shown->property("truncated").toBool())
                    << language.toStdString() << " brand " << brand << " " << id.toStdString() << ": "
                    << shown->property("text").toString().toStdString();
            }
        }
    }
    EXPECT_EQ(Warnings::take(), "");
}

} // namespace
