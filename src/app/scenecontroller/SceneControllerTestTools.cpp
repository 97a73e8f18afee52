// Scene-controller operations behind the built-in tests: the guide-link compare over the expected
// tables and the compare row's hooks (inert outside the scenario simulation mode), the API-test
// page (ApiTestRun), the test configuration's switches and the all-vehicle compare
// (VehicleTestTools).
#include "app/scenecontroller/SceneController.h"

#include "app/GuideLinks.h"
#include "app/VehicleTestTools.h"
#include "core/settings/WebHosts.h"
#include "guidetables/GuideURL.h"
#include "platform/ConfigScript.h"
#include "platform/HPlatformInterface.h"
#include "qa/ScenarioTestCompare.h"
#include "qa/ScenarioTestRunner.h"

#include <iterator>
#include <map>
#include <vector>

namespace {

// The languages each region's guide links are checked in, in order.
std::vector<std::string> const* compareLanguages(std::string const& region)
{
    using List = std::vector<std::string>;
    // Lists shared by several regions; a change here reaches each region in the map below that
    // names the list.
    static const List kKoreanEnglish = {"KO", "EN"};
    static const List kAmerica = {"KO", "EN", "ES", "FR"};
    static const std::map<std::string, List> kLanguages = {
        {"KR", kKoreanEnglish},
        {"US", kAmerica},
        {"CA", kAmerica},
        {"AU", kKoreanEnglish},
        {"NZ", kKoreanEnglish},
        {"ME", {"KO", "EN", "FR", "AR"}},
        {"BR", {"KO", "EN", "ES", "PT"}},
        {"EU", {"KO", "EN", "ES", "FR", "IT", "DE", "PT", "NL", "BG", "HR", "EL", "CS", "DA",
                "ET", "FI", "HU", "LV", "LT", "PL", "RO", "SK", "SL", "SV", "NB", "UK"}},
        {"TR", {"KO", "EN", "TR"}},
        {"RU", {"KO", "EN", "RU"}},
        {"IN", kKoreanEnglish},
        {"JP", {"KO", "EN", "JA"}},
        {"SG", kKoreanEnglish},
        {"ID", {"ID", "KO", "EN"}},
        {"MX", {"ES", "KO", "EN", "FR"}},
    };
    // An unknown region gives null, which the caller takes as "skip this row". The pointer leads
    // into a static map, so it stays valid after the return.
    const auto found = kLanguages.find(region);
    return found == kLanguages.end() ? nullptr : &found->second;
}

// The position must be below the row's size, as nothing is checked here. guideCompareURL reads
// positions up to 4, so its rows need at least five fields.
std::string at(GuideURL::Row const& row, std::size_t position)
{
    auto value = row.begin();
    std::advance(value, static_cast<long>(position));
    return *value;
}

bool simulationMode()
{
    return ScenarioTestRunner::GetInstance()->getSimulationModeEnable();
}

} // namespace

// Runs the expected tables through the same link builders the screens use, with the last argument
// set to true. An SD/USB row is sent once as it stands, while platform and system rows are
// repeated for the languages of their region.
void SceneController::guideCompareURL()
{
    GuideURL guides;
    const GuideURL::Table sdUsb = guides.getSdUsbGuideListURL();
    const GuideURL::Table platforms = guides.getPlatformGuideListURL();
    const GuideURL::Table systems = guides.getSystemGuideListURL();
    for (GuideURL::Row const& row : sdUsb)
        sendSdUsbHelpUrlInternal(at(row, 0), GuideLinks::getBrandType(at(row, 1)), at(row, 2), at(row, 4), true);
    // The platform and system rows in every language of their region; other regions are skipped.
    const auto inEachLanguage = [](GuideURL::Table const& table, auto check) {
        // A KR row leads to two checks, KO and then EN, and a US row to four. Fields 0, 1, 3 and 4
        // come from the row, and the language comes from compareLanguages.
        for (GuideURL::Row const& row : table)
            if (auto languages = compareLanguages(at(row, 0)))
                for (std::string const& language : *languages)
                    check(at(row, 0), GuideLinks::getBrandType(at(row, 1)), language, at(row, 3), at(row, 4));
    };
    inEachLanguage(platforms, [this](std::string const& region, E_BRAND_TYPE brand, std::string const& language,
                                     std::string const& platform, std::string const& key) {
        sendSetupDetailUrlInternal(region, brand, language, platform, key, true);
    });
    // Fetched once before the loop, so that all system rows are checked against the same server
    // name. The lambda below may hold it by reference because it is used up within this method.
    const std::string server = webhosts::defaultServerName();
    inEachLanguage(systems, [this, &server](std::string const& region, E_BRAND_TYPE brand, std::string const& language,
                                            std::string const& platform, std::string const& key) {
        sendSystemInfoUrl(region, brand, language, platform, key, server, true);
    });
}

void SceneController::setAPITestRegion(QString qsRegion, bool bAll)
{
    mApiTestRun.setAPITestRegion(qsRegion, bAll);
}

QString SceneController::getLanguageListFromUnitTest(QString qsRegion)
{
    return mApiTestRun.getLanguageListFromUnitTest(qsRegion);
}

void SceneController::startAPITest(QString qsLanguage, QString qsBrand, QString qsID, QString qsPassword)
{
    mApiTestRun.startAPITest(qsLanguage, qsBrand, qsID, qsPassword);
}

// Without a facade or a loaded configuration the test page counts as switched off.
bool SceneController::getAPITestEnable()
{
    HPlatformInterface* facade = mFacade;
    const ConfigScript* config = facade ? facade->getConfigScript() : nullptr;
    return config && config->mUnitTestEnable;
}

// Follows the same rule as getAPITestEnable: a missing facade or configuration reads as off.
bool SceneController::getInspectorDownloadEnable()
{
    HPlatformInterface* facade = mFacade;
    const ConfigScript* config = facade ? facade->getConfigScript() : nullptr;
    return config && config->mInspectorDownloadEnable;
}

// The simulation mode is asked anew on each call here and in the other compare hooks, so switching
// it takes effect at the next call.
void SceneController::initCompare()
{
    if (simulationMode()) scenarioTestCompare::getInstance()->initCompare();
}

void SceneController::startCompare()
{
    if (simulationMode()) scenarioTestCompare::getInstance()->startCompare();
}

// Completes the compare row and then writes it. Both link calls have to come before writeCompare,
// since they supply the guide links for the row. The language is cut down to the form used in the
// expected tables: "ko_KR" becomes "ko" and then "KO".
void SceneController::endCompare()
{
    if (!simulationMode()) return;
    sendSystemInfoUrl(true);
    // The platform guide of the selected vehicle, as the screens' button builds it, into the row.
    sendSetupDetailUrlInternal(savedRegionCode(), getBrandType(),
                               getCurrentLanguage().section(QLatin1Char('_'), 0, 0).toUpper().toStdString(),
                               getSelectedVehicle().platformCode, std::string(), true);
    scenarioTestCompare::getInstance()->writeCompare();
}

// This setter and the ones below write straight into the shared compare object, as UTF-8. A later
// call replaces the earlier value, and outside the simulation mode the value is dropped.
void SceneController::setCarName(QString value)
{
    if (simulationMode()) scenarioTestCompare::getInstance()->m_carName = value.toUtf8().toStdString();
}

void SceneController::setModelName(QString value)
{
    if (simulationMode()) scenarioTestCompare::getInstance()->m_modelName = value.toUtf8().toStdString();
}

void SceneController::setPlatform(QString value)
{
    if (simulationMode()) scenarioTestCompare::getInstance()->m_platform = value.toUtf8().toStdString();
}

// The storage shown on the screen ends up in the row's media type field.
void SceneController::setStorage(QString value)
{
    if (simulationMode()) scenarioTestCompare::getInstance()->m_mediaType = value.toUtf8().toStdString();
}

void SceneController::setFormatName(QString value)
{
    if (simulationMode()) scenarioTestCompare::getInstance()->m_formatType = value.toUtf8().toStdString();
}

void SceneController::setSystemGuideURL(QString value)
{
    if (simulationMode()) scenarioTestCompare::getInstance()->m_systemGuide = value.toUtf8().toStdString();
}

// The update guide is the row's platform guide; the system guide has its own setter above.
void SceneController::setUpdateGuideURL(QString value)
{
    if (simulationMode()) scenarioTestCompare::getInstance()->m_platformGuide = value.toUtf8().toStdString();
}

// Unlike the compare hooks above, this one does not ask for the simulation mode. The tools object
// lives for this one call and works on this controller and its facade.
void SceneController::write_TestCompareInfo_AllClientCarDeviceInfo()
{
    VehicleTestTools(*this, mFacade).writeAllVehicleCompare();
}
