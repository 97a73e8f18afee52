// The text-id catalogue (DefLanguages), its id list and the translations beneath it.
#include "domain/CSubRegion.h"
#include "domain/DefLanguages.h"
#include "domain/TranslatorStack.h"
#include "support/LogReader.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The catalogue's groups: "group: numbers" separated by "; ", numbers a list of single numbers and
// ranges a-b (every number from a to b written with as many digits as a).
const char* const kPcGroups =
    "10000: 01-18; 10001: 01, 03; 10002: 01-03; 10100: 01-04; 10200: 01, 02; 10202: 01; 10203: 01, 02; "
    "10204: 01-08; 10205: 01-04; 10210: 01; 10213: 01; 10300: 01-10; 10400: 01-03; 10501: 01-05; "
    "10502: 01-04; 10503: 01-04; 10504: 01-03; 10505: 01-07; 10506: 01-09; 10507: 01-07; 10508: 01-06; "
    "10509: 01-12; 10600: 01-14; 10700: 01-06; 10800: 01-08; 20000: 01-08; 20002: 01, 02; 20003: 01-06; "
    "20200: 01-08; 20201: 01-04; 20202: 01-05; 20203: 01-99, 100-113; 20210: 01, 02; 20303: 01-24; "
    "20304: 01-16; 20305: 01-07; 20307: 01-08; 20308: 01-06; 20309: 01-04; 20310: 01-07; "
    "20400: 01, 03-08; 20401: 01-10; 20500: 01-05; 20600: 01, 03-06; 20601: 01, 03-07; 20602: 01-06; "
    "20700: 01-07, 09-11; 20701: 01-04; 20702: 01-05; 20703: 01-05; 20704: 01-04; "
    "20705: 01-05, 07, 09, 10; 20706: 01-04; 20707: 01-03; 20800: 01-15; 30000: 01-34, 36-41; "
    "30001: 01-07; 30002: 01-08; 30100: 01-04; 30200: 01-07, 09; 30300: 01-11; 30301: 01-08; "
    "40100: 01-11; 40101: 01-10; 40102: 01-06; 40103: 01-06; 40104: 01-11; 40105: 01-05; 40106: 01-03; "
    "40107: 01-03; 40108: 01-10; 40109: 01-03; 50000: 01-17; 50100: 01-06; 50200: 01-04; 50250: 01-03; "
    "50300: 01, 02; 50400: 01-09; 50401: 01, 02; 50500: 01-08; 50600: 01-05; 50610: 01-05; 50620: 01-05; "
    "50700: 01-06; 60000: 01-05; 60100: 01-21; 60200: 01-19; 60300: 01-03; 70000: 01-04; 70001: 01-04; "
    "70002: 01-10; 70100: 01-05; 70200: 01-03; 70300: 01-03; 80000: 01-09; 80001: 1, 2; 81000: 01-12; "
    "82000: 01-03, 05, 06; 83000: 01-04; 84000: 01, 02";
const char* const kPiGroups =
    "10100: 01-03; 10101: 01-23; 10102: 01-13, 15-39; 10103: 01-18; 10104: 01-16; 10105: 01-16; "
    "10106: 01-21; 10107: 01-10; 10108: 01-04; 10109: 01, 02; 10110: 01, 02; 10111: 01-03; 10112: 01-04; "
    "10113: 01-03; 10200: 01-04; 10201: 01-03; 10202: 03-05, 14; 10203: 01-13; 10204: 01-11; "
    "10205: 01-04; 10206: 01-05; 10207: 01-05; 10208: 01-07";
// Carried by the translations, but no property of the catalogue.
const std::set<std::string> kTranslationOnly = {"LID_PC_20303_25", "LID_PC_70100_06", "LID_PI_10103_19"};

// A locale may lack a translation source, which expectedTexts allows for, but it must have its
// message file.
const char* const kLocales[] = {"ar_ME", "bg_BG", "cs_CZ", "da_DK", "de_DE", "el_GR", "en_UK", "en_US", "es_EU",
                                "es_MX", "et_EE", "fi_FI", "fr_CA", "fr_EU", "he_IL", "hr_HR", "hu_HU", "id_ID",
                                "it_IT", "ja_JP", "ko_KR", "lt_LT", "lv_LV", "nb_NO", "nl_NL", "pl_PL", "pt_PT",
                                "ro_RO", "ru_RU", "sk_SK", "sl_SI", "sv_SE", "tr_TR", "uk_UA"};

// A group table written out: the full ids in table order, which the id list must follow, and the
// group numbers.
struct Family {
    std::vector<std::string> ids;
    std::set<std::string> groups;
};

// Writes a table out in full. From "20203: 01-99, 100-113" with family PC it makes the 113 ids
// LID_PC_20203_01 to LID_PC_20203_113. The separators are matched exactly, so a table needs one
// blank after each colon, comma and semicolon.
Family expand(std::string const& family, QString const& table)
{
    Family out;
    for (QString const& group : table.split("; ")) {
        const QStringList parts = group.split(": ");
        const std::string name = "LID_" + family + "_" + parts[0].toStdString() + "_";
        out.groups.insert(parts[0].toStdString());
        for (QString const& numbers : parts[1].split(", ")) {
            const QStringList range = numbers.split('-');
            // The first number sets the width and longer ones are not cut: 01 gives two digits,
            // the 1 in 80001 gives one, and 100-113 three.
            const int width = range[0].size();
            // A single number splits into a list of one, so first and last are the same and the
            // loop runs once.
            for (int n = range[0].toInt(); n <= range.last().toInt(); ++n)
                out.ids.push_back(name + QString::number(n).rightJustified(width, '0').toStdString());
        }
    }
    return out;
}

// The tests that read sources need this variable; unset, it gives an empty string and the paths
// start at the root of the file system.
QString sourceRoot()
{
    return qEnvironmentVariable("VTL_SOURCE_ROOT");
}

// Uses EXPECT, since ASSERT needs a void function. A file that does not open is reported and read
// as empty, so callers go on with no content.
QByteArray readSource(QString const& relative)
{
    QFile file(sourceRoot() + "/" + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return file.readAll();
}

// The id list of the source tree: every id in order, and those marked translation-only.
struct IdList {
    // Kept as a vector, because the order is compared with the group table and the meta-object.
    std::vector<std::string> ids;
    std::set<std::string> translationOnly;
};

// Reads one id a line. A # starts a comment, blank lines are skipped, and a second word, whatever
// it says, marks the id as translation-only. Such an id goes into both members, so ids.size()
// counts it too.
IdList readIdList()
{
    IdList list;
    for (QByteArray line : readSource("resources/translations/text_ids.txt").split('\n')) {
        line = line.left(line.indexOf('#') < 0 ? line.size() : line.indexOf('#')).trimmed();
        if (line.isEmpty()) continue;
        const QList<QByteArray> words = line.simplified().split(' ');
        list.ids.push_back(words[0].toStdString());
        if (words.size() > 1) list.translationOnly.insert(words[0].toStdString());
    }
    return list;
}

// Starts at propertyOffset to leave out what QObject itself declares, such as objectName.
std::vector<std::string> propertyNames()
{
    const QMetaObject& meta = DefLanguages::staticMetaObject;
    std::vector<std::string> names;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        names.push_back(meta.property(i).name());
    return names;
}

// The tests open message files as resources under :/translations/, so these are set up once before
// the first test of the suite.
class TextCatalogueTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initTranslationResources(); }
};

// Reads a text by its property name. An id that is no property gives an invalid value and so an
// empty string, not the id, which is why translation-only ids are read through DefLanguages::tr
// instead.
QString text(const char* id)
{
    return DefLanguages::getInstance()->property(id).toString();
}

// Compares two separate descriptions of the catalogue: the group tables above and the id list in
// the source tree. 798 PC and 219 PI ids make 1017 properties, and the 3 translation-only ids
// bring the list to 1020. A new property id has to be added to both, and the counts raised.
TEST_F(TextCatalogueTest, IdListFollowsTheGroupTable)
{
    const Family pc = expand("PC", kPcGroups);
    const Family pi = expand("PI", kPiGroups);
    EXPECT_EQ(pc.ids.size(), 798u);
    EXPECT_EQ(pc.groups.size(), 100u);
    EXPECT_EQ(pi.ids.size(), 219u);
    EXPECT_EQ(pi.groups.size(), 23u);

    const IdList list = readIdList();
    std::vector<std::string> properties;
    for (std::string const& id : list.ids)
        if (!list.translationOnly.count(id)) properties.push_back(id);
    std::vector<std::string> expected = pc.ids;
    expected.insert(expected.end(), pi.ids.begin(), pi.ids.end());
    EXPECT_EQ(properties, expected);
    EXPECT_EQ(list.translationOnly, kTranslationOnly);
    EXPECT_EQ(list.ids.size(), 1020u);

    // The number forms: three digits in 20203 after 99, a single digit in 80001.
    const std::set<std::string> ids(list.ids.begin(), list.ids.end());
    for (const char* id : {"LID_PC_20203_99", "LID_PC_20203_100", "LID_PC_20203_113", "LID_PC_80001_1",
                           "LID_PC_80001_2", "LID_PC_10001_03", "LID_PI_10202_14"})
        EXPECT_EQ(ids.count(id), 1u) << id;
    // These lie just past a range, in a gap (10001 has 01 and 03 but no 02), or have the wrong
    // number of digits.
    for (const char* id : {"LID_PC_20203_114", "LID_PC_80001_01", "LID_PC_10001_02", "LID_PC_30000_35",
                           "LID_PI_10102_14", "LID_PI_10202_06"})
        EXPECT_EQ(ids.count(id), 0u) << id;
}

// Checks what QML can see of the class. The offsets leave out QObject's own members, so the counts
// are those DefLanguages declares itself.
TEST_F(TextCatalogueTest, MetaObjectHoldsThePropertiesAndOneSignal)
{
    const QMetaObject& meta = DefLanguages::staticMetaObject;
    EXPECT_EQ(meta.superClass(), &QObject::staticMetaObject);
    EXPECT_STREQ(meta.className(), "DefLanguages");

    const IdList list = readIdList();
    std::vector<std::string> properties;
    for (std::string const& id : list.ids)
        if (!list.translationOnly.count(id)) properties.push_back(id);
    EXPECT_EQ(propertyNames(), properties);
    EXPECT_EQ(meta.propertyCount() - meta.propertyOffset(), 1017);

    ASSERT_EQ(meta.methodCount() - meta.methodOffset(), 1);
    const QMetaMethod signal = meta.method(meta.methodOffset());
    EXPECT_EQ(signal.methodType(), QMetaMethod::Signal);
    EXPECT_EQ(signal.methodSignature(), "languageChanged()");
    EXPECT_EQ(meta.enumeratorCount() - meta.enumeratorOffset(), 0);
    EXPECT_EQ(meta.classInfoCount() - meta.classInfoOffset(), 0);
    EXPECT_EQ(meta.constructorCount(), 0);

    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        const QMetaProperty property = meta.property(i);
        EXPECT_EQ(property.type(), QVariant::String) << property.name();
        EXPECT_TRUE(property.isReadable()) << property.name();
        EXPECT_FALSE(property.isWritable()) << property.name();
        // Each property names languageChanged as its notify signal; without that, QML bindings
        // would keep their old text after a language change.
        EXPECT_EQ(property.notifySignalIndex(), meta.methodOffset()) << property.name();
    }
}

// Needs no translator installed: tr then returns its source text, which is the id. A translation
// left on by an earlier test would show its wording here.
TEST_F(TextCatalogueTest, WithoutTranslationEveryIdReadsAsItself)
{
    for (std::string const& id : readIdList().ids) {
        const QString shown = kTranslationOnly.count(id) ? DefLanguages::tr(id.c_str()) : text(id.c_str());
        EXPECT_EQ(shown.toStdString(), id);
    }
}

// What the translations hold: the English source, the other locales' files and the texts the
// program shares with Quillon.
std::map<std::string, std::map<std::string, QString>> expectedTexts()
{
    // Keyed by locale, then by text id. A locale without any text has no entry, so at() throws for
    // it and callers that are unsure ask count() first.
    std::map<std::string, std::map<std::string, QString>> texts;
    for (const char* locale : kLocales) {
        const QString name = QString("resources/translations/%1.json").arg(locale);
        // Checked first, because readSource would report a missing file as a failure, and a locale
        // may do without one.
        if (!QFile::exists(sourceRoot() + "/" + name)) continue;
        const QJsonObject object = QJsonDocument::fromJson(readSource(name)).object();
        // Empty wordings are left out: they count as not translated, and English is expected in
        // their place.
        for (auto it = object.begin(); it != object.end(); ++it)
            if (!it.value().toString().isEmpty()) texts[locale][it.key().toStdString()] = it.value().toString();
    }
    const QJsonDocument quillon = QJsonDocument::fromJson(readSource("resources/updater/texts.json"));
    for (const QJsonValue entry : quillon.object().value("texts").toArray()) {
        const QJsonObject object = entry.toObject();
        // Each entry holds an id and one key per locale, so a key such as de_DE files the wording
        // under that locale. It replaces a wording the locale's own file gave for the same id.
        for (auto it = object.begin(); it != object.end(); ++it)
            if (it.key() != "id")
                texts[it.key().toStdString()][object.value("id").toString().toStdString()] = it.value().toString();
    }
    return texts;
}

// Loads each file directly through QTranslator, then checks the stack's default path pattern and
// that exists is false for a locale without a file.
TEST_F(TextCatalogueTest, EveryLocaleHasItsMessageFile)
{
    for (const char* locale : kLocales) {
        const QString path = QString(":/translations/navi_%1.qm").arg(locale);
        QTranslator translator;
        EXPECT_TRUE(translator.load(path)) << path.toStdString();
    }
    TranslatorStack stack;
    EXPECT_TRUE(stack.exists("fr_CA"));
    EXPECT_FALSE(stack.exists("xx_XX"));
    EXPECT_EQ(stack.path("de_DE").toStdString(), ":/translations/navi_de_DE.qm");
}

TEST_F(TextCatalogueTest, EnglishCarriesEveryEnglishText)
{
    const auto texts = expectedTexts();
    const auto& english = texts.at("en_US");
    // The program's texts, Quillon's, names with letters beyond ASCII, placeholders and line breaks.
    ASSERT_GT(english.size(), 150u);
    TranslatorStack stack;
    ASSERT_TRUE(stack.install("en_US"));
    for (auto const& [id, wording] : english) {
        const QString shown = kTranslationOnly.count(id) ? DefLanguages::tr(id.c_str()) : text(id.c_str());
        EXPECT_EQ(shown, wording) << id;
    }
    // Number 102 is EU row 45 of the sub-region names (45 + 57).
    EXPECT_EQ(text("LID_PC_20203_102"), QString::fromUtf8("T\xC3\xBCrkiye"));
    EXPECT_EQ(text("LID_PC_20704_02"), "Remaining Space: %s\nSpace Required for Update: %s");
    EXPECT_EQ(text("LID_PC_60000_05"), "OK");
    // An id without English wording yet still reads as itself.
    EXPECT_EQ(text("LID_PC_80000_01"), "LID_PC_80000_01");
}

TEST_F(TextCatalogueTest, EnglishShowsBeneathALanguage)
{
    const auto texts = expectedTexts();
    // Makes sure the sources were found, so the loop below has Korean texts to check.
    ASSERT_GT(texts.at("ko_KR").size(), 400u);
    TranslatorStack stack;
    ASSERT_TRUE(stack.install("ko_KR"));
    for (auto const& [id, wording] : texts.at("ko_KR"))
        EXPECT_EQ(text(id.c_str()), wording) << id;
    EXPECT_EQ(text("LID_PC_60000_01"), QString::fromUtf8("\xED\x94\x84\xEB\xA1\x9C\xEA\xB7\xB8\xEB\x9E\xA8 "
                                                         "\xEC\x97\x85\xEB\x8D\xB0\xEC\x9D\xB4\xED\x8A\xB8"));
    EXPECT_EQ(text("LID_PC_20200_05"), QString::fromUtf8("\xED\x95\x98\xEB\x93\x9C \xEB\x94\x94\xEC\x8A\xA4\xED\x81\xAC"));
    // No language words it: the id shows.
    EXPECT_EQ(text("LID_PC_80000_01"), "LID_PC_80000_01");

    // A second language replaces the first.
    ASSERT_TRUE(stack.install("de_DE"));
    EXPECT_EQ(text("LID_PC_60100_16"), "Abbrechen");
    EXPECT_EQ(text("LID_PC_60000_02"), "Installationsdateien werden heruntergeladen.");
    EXPECT_EQ(text("LID_PC_20200_05"), "Festplatte");
    // Each locale shows its own wording where it has one, English where it has none yet.
    for (const char* locale : {"fr_CA", "es_MX", "he_IL"}) {
        ASSERT_TRUE(stack.install(locale));
        // A locale without texts gets an empty map, so the loop expects English for it. The
        // conditional makes a temporary here, and binding it to the reference keeps it alive for
        // the loop.
        const auto& own = texts.count(locale) ? texts.at(locale) : std::map<std::string, QString>();
        for (const char* id : {"LID_PC_60100_16", "LID_PC_30000_10", "LID_PC_20200_05"})
            EXPECT_EQ(text(id), own.count(id) ? own.at(id) : texts.at("en_US").at(id)) << locale << " " << id;
    }
}

// A language that words only some ids: English shows beneath for the rest.
TEST_F(TextCatalogueTest, APartialTranslationShowsEnglishForWhatItLacks)
{
    // Pairs the program's English file with a German one that words only some ids, found through
    // VTL_PARTIAL_TRANSLATION. Both copies need the file names that the stack builds from its
    // prefix and the locale.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString prefix = folder.path() + "/navi_";
    ASSERT_TRUE(QFile::copy(":/translations/navi_en_US.qm", prefix + "en_US.qm"));
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VTL_PARTIAL_TRANSLATION"), prefix + "de_DE.qm"));
    TranslatorStack stack(prefix);
    ASSERT_TRUE(stack.install("de_DE"));
    // Of these ids the German file words only the first, the next two come from English, and the
    // last is worded by neither.
    EXPECT_EQ(text("LID_PC_60100_16"), "Abbrechen");
    EXPECT_EQ(text("LID_PC_20200_05"), "Hard Disk");
    EXPECT_EQ(text("LID_PC_30000_10"), "SD Card");
    EXPECT_EQ(text("LID_PC_80000_01"), "LID_PC_80000_01");
}

// Fills `folder` with message files named as the program's ("navi_<locale>.qm"): copies of the
// program's files of `locales`, and a German one that is no message file.
bool makeMessageFolder(QTemporaryDir const& folder, std::initializer_list<const char*> locales)
{
    if (!folder.isValid()) return false;
    const QString prefix = folder.path() + "/navi_";
    // QFile::copy does not overwrite, so a locale given twice makes this return false.
    for (const char* locale : locales)
        if (!QFile::copy(QString(":/translations/navi_%1.qm").arg(locale), prefix + locale + ".qm")) return false;
    QFile damaged(prefix + "de_DE.qm");
    return damaged.open(QIODevice::WriteOnly) && damaged.write("not a message file") > 0;
}

// Both kinds of failure must leave the same state: install returns false, the Korean texts are
// gone, and English shows. The log tells them apart: xx_XX has no file, de_DE has one that cannot
// be read.
TEST_F(TextCatalogueTest, MissingOrDamagedTranslationFallsBackToEnglish)
{
    QTemporaryDir folder;
    const QString prefix = folder.path() + "/navi_";
    ASSERT_TRUE(makeMessageFolder(folder, {"en_US", "ko_KR"}));

    struct Case {
        const char* locale;
        const char* logged;
    };
    for (Case const& c : {Case{"xx_XX", "[SYSTEM][LANGUAGE][LOAD] no message file => [ "},
                          Case{"de_DE", "[SYSTEM][LANGUAGE][LOAD] not a readable message file => [ "}}) {
        SCOPED_TRACE(c.locale);
        testsupport::clearLog();
        TranslatorStack stack(prefix);
        // Korean goes on first so that the failed install has an earlier language to take off.
        ASSERT_TRUE(stack.install("ko_KR"));
        EXPECT_EQ(text("LID_PC_60100_16"), QString::fromUtf8("\xEC\xB7\xA8\xEC\x86\x8C"));

        EXPECT_FALSE(stack.install(c.locale));
        // The earlier language is gone, English shows.
        EXPECT_EQ(text("LID_PC_60100_16"), "Cancel");
        EXPECT_EQ(text("LID_PC_20200_05"), "Hard Disk");
        const std::string log = testsupport::readLog();
        EXPECT_NE(log.find("[LOG_ERROR]TranslatorStack::load " + std::string(c.logged) +
                           (prefix + c.locale + ".qm").toStdString() + " ]"),
                  std::string::npos)
            << log;
        // Spelled as the program logs it; a failed load must not report success.
        EXPECT_EQ(log.find("Succsee"), std::string::npos) << log;
    }
    // Each stack took its translations off when it ended.
    EXPECT_EQ(text("LID_PC_20200_05"), "LID_PC_20200_05");
}

TEST_F(TextCatalogueTest, MissingEnglishIsLoggedAndTheLanguageStillLoads)
{
    QTemporaryDir folder;
    const QString prefix = folder.path() + "/navi_";
    ASSERT_TRUE(folder.isValid());
    // A German translation that words one id only, and no English beneath it.
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("VTL_PARTIAL_TRANSLATION"), prefix + "de_DE.qm"));
    testsupport::clearLog();
    TranslatorStack stack(prefix);
    // A missing English file fails its own install but does not keep German from loading
    // afterwards.
    EXPECT_FALSE(stack.install("en_US"));
    EXPECT_TRUE(stack.install("de_DE"));
    EXPECT_EQ(text("LID_PC_60100_16"), "Abbrechen");
    // With no English beneath, an id the German file lacks falls through to the id itself.
    EXPECT_EQ(text("LID_PC_20200_05"), "LID_PC_20200_05");
    EXPECT_NE(testsupport::readLog().find("no message file => [ " + (prefix + "en_US.qm").toStdString()),
              std::string::npos);
}

// The language switch: a language without a message file gives way to the region's default, and
// with no region default to English; a file that does not load leaves English showing. "load
// Succsee" is logged only for a load that worked.
TEST_F(TextCatalogueTest, SwitchingToALanguageWithoutAFile)
{
    QTemporaryDir folder;
    const QString prefix = folder.path() + "/navi_";
    ASSERT_TRUE(makeMessageFolder(folder, {"en_US", "ko_KR"}));
    const QString korean = QString::fromUtf8("\xEC\xB7\xA8\xEC\x86\x8C");
    const QString koreanDisk = QString::fromUtf8("\xED\x95\x98\xEB\x93\x9C \xEB\x94\x94\xEC\x8A\xA4\xED\x81\xAC");

    // language is the one the switch reports, and substituted says whether it differs from the one
    // asked for.
    struct Case {
        const char* lang;
        const char* regionDefault;
        const char* language;
        bool substituted;
        const char* loaded; // the language logged as loaded; null when no load worked
    };
    // Whether the file exists decides on the substitute. xx_XX has none, so ko_KR is loaded in its
    // place. de_DE has one, so ko_KR is not used although the German file fails to load. With
    // fr_FR as the default, which has no file either, English shows but no load is logged, unlike
    // with an empty default.
    for (Case const& c : {Case{"ko_KR", "", "ko_KR", false, "ko_KR"}, Case{"xx_XX", "ko_KR", "ko_KR", true, "ko_KR"},
                          Case{"xx_XX", "", "en_US", true, "en_US"}, Case{"", "", "en_US", true, "en_US"},
                          Case{"en_US", "ko_KR", "en_US", false, "en_US"},
                          Case{"de_DE", "ko_KR", "en_US", true, nullptr},
                          Case{"xx_XX", "fr_FR", "en_US", true, nullptr}}) {
        SCOPED_TRACE(std::string(c.lang) + " / " + c.regionDefault);
        testsupport::clearLog();
        TranslatorStack stack(prefix);
        const TranslatorStack::Switch result = stack.switchLanguage(c.lang, c.regionDefault);
        EXPECT_EQ(result.language.toStdString(), c.language);
        EXPECT_EQ(result.substituted, c.substituted);
        EXPECT_EQ(text("LID_PC_60100_16"), result.language == "ko_KR" ? korean : QString("Cancel"));
        EXPECT_EQ(text("LID_PC_20200_05"), result.language == "ko_KR" ? koreanDisk : QString("Hard Disk"));

        const std::string log = testsupport::readLog();
        // An empty language gives a path of the prefix and .qm alone, which does not exist either.
        const bool exists = QFile::exists(prefix + c.lang + ".qm");
        EXPECT_NE(log.find(exists ? "[SYSTEM][LANGUAGE][REMOVE] exists" : "[SYSTEM][LANGUAGE][REMOVE] Not exists"),
                  std::string::npos)
            << log;
        // The string may be built only when loaded is set, since it is null for the cases without
        // a load.
        if (c.loaded)
            EXPECT_NE(log.find("load Succsee => [ " + std::string(c.loaded) + " ]"), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("Succsee"), std::string::npos) << log;
    }
}

// A QML binding is worked out once, and again when its property's notify signal fires. Installing
// a language does not send that signal, so whoever switches the language has to emit
// languageChanged afterwards, once the new texts are in place.
TEST_F(TextCatalogueTest, LanguageChangedMakesQmlReadTheTextsAgain)
{
    DefLanguages* catalogue = DefLanguages::getInstance();
    QQmlEngine engine;
    // The QML below refers to the catalogue by the name idString, so it is set before the
    // component is created.
    engine.rootContext()->setContextProperty("idString", catalogue);
    QQmlComponent component(&engine);
    component.setData("import QtQml 2.15\nQtObject { property string shown: idString.LID_PC_60100_16 }", QUrl());
    std::unique_ptr<QObject> item(component.create());
    ASSERT_TRUE(item) << component.errorString().toStdString();
    EXPECT_EQ(item->property("shown").toString(), "LID_PC_60100_16");

    int announced = 0;
    const QMetaObject::Connection counting =
        QObject::connect(catalogue, &DefLanguages::languageChanged, [&announced] { ++announced; });
    TranslatorStack stack;
    ASSERT_TRUE(stack.install("de_DE"));
    // Nothing is re-read until the catalogue announces the change.
    EXPECT_EQ(item->property("shown").toString(), "LID_PC_60100_16");
    emit catalogue->languageChanged();
    EXPECT_EQ(item->property("shown").toString(), "Abbrechen");

    ASSERT_TRUE(stack.install("en_US"));
    emit catalogue->languageChanged();
    EXPECT_EQ(item->property("shown").toString(), "Cancel");
    // There are two emits above, so the installs sent none of their own.
    EXPECT_EQ(announced, 2);
    // The catalogue outlives this test and the lambda holds a reference to the local counter, so a
    // later signal would write to a dead variable.
    QObject::disconnect(counting);
}

// Every id the program's code, screens and resources name is in the list, so that none of them
// can show as a raw id for want of a translation entry, and every id a screen or a controller shows
// has English wording. Code that builds an id from a pattern ("LID_PC_20203_%02d") names a group of
// the list.
TEST_F(TextCatalogueTest, EveryUsedIdIsInTheList)
{
    const IdList list = readIdList();
    const std::set<std::string> known(list.ids.begin(), list.ids.end());
    std::set<std::string> groups;
    // Cuts after the last underscore: LID_PC_20203_100 gives LID_PC_20203_, the form in which
    // patternForm captures a group.
    for (std::string const& id : list.ids)
        groups.insert(id.substr(0, id.rfind('_') + 1));
    const auto english = expectedTexts().at("en_US");

    // The two forms do not overlap: this one needs digits at the end, the next one needs a % in
    // their place, seen by the lookahead but not captured.
    const QRegularExpression idForm("\\bLID_P[CI]_[0-9]+_[0-9]+\\b");
    const QRegularExpression patternForm("\\bLID_P[CI]_[0-9]+_(?=%)");
    std::map<std::string, int> found;
    std::vector<std::string> unknown;
    std::vector<std::string> withoutEnglish;
    for (const char* folder : {"src", "qml", "resources"}) {
        QDirIterator files(sourceRoot() + "/" + folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            int line = 0;
            for (QByteArray const& content : file.readAll().split('\n')) {
                ++line;
                // Hides the helper text() inside the loop.
                const QString text = QString::fromUtf8(content);
                const std::string where = file.fileName().toStdString() + ":" + std::to_string(line) + ": ";
                auto matches = idForm.globalMatch(text);
                while (matches.hasNext()) {
                    const std::string id = matches.next().captured().toStdString();
                    ++found[folder];
                    if (!known.count(id)) unknown.push_back(where + id);
                    // Resources are left out here, as the id list itself names ids without English
                    // wording, such as LID_PC_80000_01. folder is a char pointer, so it is
                    // compared with a std::string, by content.
                    if (folder != std::string("resources") && !english.count(id)) withoutEnglish.push_back(where + id);
                }
                auto patterns = patternForm.globalMatch(text);
                while (patterns.hasNext()) {
                    const std::string group = patterns.next().captured().toStdString();
                    ++found[folder];
                    if (!groups.count(group)) unknown.push_back(where + group + "%");
                }
            }
        }
    }
    // Code, screens and texts in the tree name ids already, so the search did reach them.
    EXPECT_GT(found["src"], 0);
    EXPECT_GT(found["qml"], 10);
    // The id list lies under resources and accounts for 1020 finds by itself, so the count has to
    // go beyond that to show that other files there were searched too.
    EXPECT_GT(found["resources"], 1020);
    EXPECT_TRUE(unknown.empty()) << ::testing::PrintToString(unknown);
    EXPECT_TRUE(withoutEnglish.empty()) << ::testing::PrintToString(withoutEnglish);
}

// The ids the map sub-regions are named by (built from their row numbers) are all in the list,
// each with English wording.
TEST_F(TextCatalogueTest, SubRegionNamesAreInTheList)
{
    const IdList list = readIdList();
    const std::set<std::string> known(list.ids.begin(), list.ids.end());
    const auto english = expectedTexts().at("en_US");
    // The US rows use numbers 06 to 57 and the EU rows 58 to 113 of group 20203.
    for (const char* region : {"US", "EU"}) {
        CSubRegion subRegions;
        subRegions.Init(region);
        const std::vector<SubRegionItem> items = subRegions.GetRegion();
        // More than 50 rows are required so that the loop cannot pass on an empty list; the tables
        // have 52 and 56.
        EXPECT_GT(items.size(), 50u) << region;
        // Nothing is installed, so each name is its id.
        for (SubRegionItem const& item : items) {
            EXPECT_EQ(known.count(item.name), 1u) << region << ": " << item.name;
            EXPECT_EQ(english.count(item.name), 1u) << region << ": " << item.name;
        }
    }
}

} // namespace
