// The search field's functions of the vehicle list page, run from the page's own script file.
#include "ScriptLibrary.h"

#include <QJSEngine>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kScript = QStringLiteral(VTL_QML_DIR "/scene/VehicleSearch.js");
const QString kColor = QStringLiteral("#00aad2");

// An entry of the duplicate list. modelName may join several names with a bar, as in M1|M2, and is
// matched as one whole text.
QVariantMap duplicate(const QString& version, const QString& device, const QString& modelName)
{
    return {{"SWVersion", version}, {"vehicleName", "VN"},    {"isRegister", false},
            {"device", device},     {"modelName", modelName}, {"isAppend", false}};
}

QVariantMap vehicle(const QString& name, bool registered = false)
{
    return {{"vehicleName", name}, {"isRegister", registered}};
}

class VehicleSearchTest : public ::testing::Test {
protected:
    // A failed load is a fatal failure within SetUp, after which GoogleTest skips the test body,
    // so no test runs against a half-loaded script.
    void SetUp() override { qmltest::loadScriptLibrary(mEngine, kScript); }

    QJSValue call(const char* function, const QJSValueList& arguments)
    {
        // A script exception comes back as an error value instead of being thrown, so it has to be
        // checked here or it would pass as a result.
        const QJSValue result = mEngine.globalObject().property(function).call(arguments);
        EXPECT_FALSE(result.isError()) << function << ": " << result.toString().toStdString();
        return result;
    }

    QJSValue value(const QVariant& variant) { return mEngine.toScriptValue(variant); }

    // The suggestion rows for the four lists of the scene controller's signal.
    QVariantList suggestions(const QString& typed, const QStringList& versions, const QStringList& devices,
                             const QVariantList& duplicates)
    {
        // The lists belong together by index: versions[i] is offered with devices[i] and the
        // vehicle V_i, so a vehicle is made up for each version.
        QVariantList vehicles;
        for (int i = 0; i < versions.size(); ++i)
            vehicles << vehicle("V_" + QString::number(i));
        const QJSValue copy = call("copyDuplicates", {value(duplicates)});
        return call("suggestionRows", {typed, value(versions), value(devices), value(vehicles), copy, kColor})
            .toVariant()
            .toList();
    }

    QJSEngine mEngine;
};

TEST_F(VehicleSearchTest, HighlightsTheTypedBeginning)
{
    // The separators are passed over when typed characters are counted: the four of AB12 cover the
    // six of A.B_12, and the row closes the font tag there.
    const struct {
        const char* typed;
        const char* version;
        const char* row;
    } cases[] = {
        {"AB1", "AB1.2", "<font color=\"#00aad2\">AB1</font>.2"},
        // No beginning equals the typed text (case differs): three characters without separators.
        {"ab1", "AB1.2", "<font color=\"#00aad2\">AB1</font>.2"},
        {"AB12", "A.B_12.3", "<font color=\"#00aad2\">A.B_12</font>.3"},
        // A blank in the version: one character more.
        {"AB", "A B12", "<font color=\"#00aad2\">A B</font>12"},
        // The typed text covers the whole version.
        {"AB12", "AB.12", "<font color=\"#00aad2\">AB.12</font>"},
    };
    for (const auto& c : cases) {
        const QVariantList rows = suggestions(c.typed, {c.version}, {"DEV"}, {});
        ASSERT_EQ(rows.size(), 1) << c.typed;
        const QVariantMap row = rows[0].toMap();
        EXPECT_EQ(row["name"].toString().toStdString(), c.row) << c.typed;
        EXPECT_EQ(row["modelSwVersion"].toString(), c.version);
        EXPECT_EQ(row["value"].toString(), "DEV");
    }
}

TEST_F(VehicleSearchTest, ShowsServerMarkupAsText)
{
    const QString version = "<b>AB</b>1&amp;\"'";
    const QVariantMap row = suggestions("b", {version}, {"DEV"}, {}).value(0).toMap();
    // No beginning equals b, so as many characters as were typed, here one, are highlighted. That
    // one is the opening bracket, which must be escaped as a whole inside the tag. The &amp; sent
    // by the server becomes &amp;amp; because it is text too.
    EXPECT_EQ(row["name"].toString(), "<font color=\"#00aad2\">&lt;</font>b&gt;AB&lt;/b&gt;1&amp;amp;&quot;&#39;");
    EXPECT_EQ(row["modelSwVersion"].toString(), version); // the plain text stays as the server sent it

    // Read as rich text, the row shows the server's characters and nothing else.
    QTextDocument shown;
    shown.setHtml(row["name"].toString());
    EXPECT_EQ(shown.toPlainText(), version);
}

TEST_F(VehicleSearchTest, SortsAndShowsEachTextOnce)
{
    // AB3 comes twice, with D1 and with D3, and must give one row; the others show that the rows
    // are sorted by text and not by arrival.
    const QVariantList rows = suggestions("AB", {"AB3", "AB1", "AB3", "AB2"}, {"D1", "D2", "D3", "D4"}, {});
    QStringList texts;
    for (const QVariant& row : rows)
        texts << row.toMap()["modelSwVersion"].toString();
    EXPECT_EQ(texts, QStringList({"AB1", "AB2", "AB3"}));
}

TEST_F(VehicleSearchTest, AVersionOfADuplicateDeviceShowsWithTheFirstDevice)
{
    // Whatever order the candidates arrive in, the device named in the duplicate list gives way.
    const QVariantList duplicates = {duplicate("AB1", "D2", "M1|M2")};
    // D2 is in the duplicate list, so D1 must win from either place. The number is the position of
    // D1 and serves only to label a failure.
    for (const auto& order : {std::make_pair(QStringList{"D1", "D2"}, 0), std::make_pair(QStringList{"D2", "D1"}, 1)}) {
        const QVariantList rows = suggestions("AB", {"AB1", "AB1"}, order.first, duplicates);
        ASSERT_EQ(rows.size(), 1) << order.second;
        EXPECT_EQ(rows[0].toMap()["value"].toString(), "D1") << order.second;
    }
    // Only a device of the duplicate list: nothing to show it with.
    EXPECT_TRUE(suggestions("AB", {"AB1"}, {"D2"}, duplicates).isEmpty());
    // Unless the text is a whole model-name text of the duplicate list.
    EXPECT_EQ(suggestions("M", {"M1|M2"}, {"D2"}, duplicates).size(), 1);
}

TEST_F(VehicleSearchTest, PickedRows)
{
    // Only the first blank is taken out; the second one stays.
    EXPECT_EQ(call("pickedSearchText", {"AB 1 2"}).toString(), "AB1 2");
    // The flag decides whether the separators are dropped from the text: with false it comes back
    // unchanged.
    EXPECT_EQ(call("searchTextKept", {"A.B_1", true}).toString(), "AB1");
    EXPECT_EQ(call("searchTextKept", {"A.B_1", false}).toString(), "A.B_1");

    // Picking AB1 takes D1 by its version and D2 by its model name. D3 only begins with the text,
    // so it shows that equality is needed, and D4 has neither key.
    const QVariantList devices = {
        QVariantMap{{"deviceName", "D1"}, {"isRegister", false}, {"SWVersion", "AB1"}, {"ModelName", ""}},
        QVariantMap{{"deviceName", "D2"}, {"isRegister", false}, {"SWVersion", ""}, {"ModelName", "AB1"}},
        QVariantMap{{"deviceName", "D3"}, {"isRegister", false}, {"SWVersion", "AB12"}, {"ModelName", ""}},
        QVariantMap{{"deviceName", "D4"}, {"isRegister", true}},
    };
    QStringList names;
    for (const QVariant& row : call("pickedDeviceRows", {value(devices), "AB1"}).toVariant().toList())
        names << row.toMap()["name"].toString();
    EXPECT_EQ(names, QStringList({"D1", "D2"}));

    // Without a picked text all devices stay, in their order, even D4 with neither version nor
    // model name.
    const QVariantList all = call("deviceRows", {value(devices)}).toVariant().toList();
    ASSERT_EQ(all.size(), 4);
    EXPECT_TRUE(all[3].toMap()["isRegister"].toBool());
    EXPECT_FALSE(all[0].toMap()["isRegister"].toBool());
}

TEST_F(VehicleSearchTest, StepsWithinTheSuggestions)
{
    // The index stays within 0 and count - 1: a step up from 0 stays at 0, a step down from 2 of 3
    // stays at 2. From -1, where no row is chosen, a step down reaches 0, and an empty list gives
    // -1.
    const struct {
        int current, step, count, expected;
    } cases[] = {{0, -1, 3, 0}, {0, 1, 3, 1}, {2, 1, 3, 2}, {-1, 1, 3, 0}, {1, -1, 3, 0}, {0, 1, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(call("steppedIndex", {c.current, c.step, c.count}).toInt(), c.expected)
            << c.current << " " << c.step << " " << c.count;
}

TEST_F(VehicleSearchTest, VehicleRows)
{
    // Names are shown without their region prefix, and a row is skipped when it shows the same
    // text as the one before it. US_Sonora directly follows KR_Sonora and goes; the last KR_Sonora
    // follows Avento and stays.
    const QVariantList vehicles = {vehicle("KR_Sonora", true), vehicle("US_Sonora"), vehicle("Avento"),
                                   vehicle("KR_Sonora")};
    const QVariantList skipped = call("vehicleRows", {value(vehicles), "No results found.", true}).toVariant().toList();
    QStringList shown;
    for (const QVariant& row : skipped)
        shown << row.toMap()["name"].toString();
    EXPECT_EQ(shown, QStringList({"Sonora", "Avento", "Sonora"}));
    // The row keeps the full name as its value, since the shown name no longer tells KR_Sonora
    // from US_Sonora.
    EXPECT_EQ(skipped[0].toMap()["value"].toString(), "KR_Sonora");
    EXPECT_TRUE(skipped[0].toMap()["isRegister"].toBool());

    EXPECT_EQ(call("vehicleRows", {value(vehicles), "", false}).toVariant().toList().size(), 4);

    // With no vehicles the message itself becomes the single row, marked as not registered.
    const QVariantList empty =
        call("vehicleRows", {value(QVariantList()), "No results found.", true}).toVariant().toList();
    ASSERT_EQ(empty.size(), 1);
    EXPECT_EQ(empty[0].toMap()["name"].toString(), "No results found.");
    EXPECT_FALSE(empty[0].toMap()["isRegister"].toBool());
}

// Goes through a real QML import, where the engine reads the directives that loadScriptLibrary()
// blanks for the other tests.
TEST(VehicleSearchImportTest, ThePageCanImportTheFile)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The component's text is given in memory; its URL only places it in the scene folder. The
    // script's path is encoded as a URL, so blanks in it do not break the import.
    component.setData("import QtQml 2.15\nimport \"" + QUrl::fromLocalFile(kScript).toEncoded() +
                          "\" as Search\nQtObject { property string shown: Search.shownVehicleName('KR_Sonora') }",
                      QUrl::fromLocalFile(VTL_QML_DIR "/scene/Test.qml"));
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("shown").toString(), "Sonora");
}

} // namespace
