/*
 * Drives the server API self-test in CUnitTest from the test page and keeps only the region text
 * between calls. setAPITestRegion must come first: it hands over the regions and runs the two
 * tests that fetch the languages getLanguageListFromUnitTest reads. startAPITest then runs the
 * rest, with the scenario runner paused until the result is shown and the report sent.
 */
#include "app/ApiTestRun.h"

#include "core/log/Log.h"
#include "qa/CUnitTest.h"
#include "qa/ScenarioTestRunner.h"
#include "server/LogReport.h"

#include <QStringList>

void ApiTestRun::setAPITestRegion(QString const& regions, bool all)
{
    if (regions.isEmpty()) return;
    std::vector<std::string> list;
    for (const QString& region : regions.split(QLatin1Char('|'))) list.push_back(region.toStdString());
    // The list still carries the regions given, even when the stored text becomes ALL.
    mRegion = all ? QStringLiteral("ALL") : regions;
    CUnitTest& test = *CUnitTest::getInstance();
    test.SetRegionFromQML(list);
    test.VTL001Test();
    test.VTL005Test();
}

QString ApiTestRun::getLanguageListFromUnitTest(QString const& region) const
{
    QStringList languages;
    for (const std::string& language : CUnitTest::getInstance()->GetLanguageListforQML(region.toStdString()))
        languages.append(QString::fromStdString(language));
    return languages.join(QLatin1Char('|'));
}

void ApiTestRun::startAPITest(QString const& language, QString const& brand, QString const& id,
                              QString const& password)
{
    ScenarioTestRunner* runner = ScenarioTestRunner::GetInstance();
    runner->Pause();
    CUnitTest& test = *CUnitTest::getInstance();
    // For ALL the language and brand are not passed on, though both still appear in the closing
    // text.
    if (mRegion != QLatin1String("ALL")) {
        test.SetLanguageFromQML(language.toStdString());
        test.SetBrandFromQML(brand.toStdString());
    }
    test.VTLAllTest(id.toStdString(), password.toStdString());
    const QString text = QStringLiteral("[%1][%2][%3] API Test completed.").arg(mRegion, brand, language);
    if (mInfoBox)
        mInfoBox(QStringLiteral("Vantello"), text);
    else
        __brdebug(LOG_INFO, "startAPITest", "[API][TEST] %s", text.toUtf8().constData());
    sendLogScenarioFinal(mRegion.toStdString() + "_");
    runner->Resume();
}
