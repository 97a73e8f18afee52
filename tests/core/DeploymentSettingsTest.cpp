#include "core/settings/DeploymentSettings.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

TEST(DeploymentSettings, ValuesAreTakenAsWritten)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("; comment\n[api]\nhostCommon = https://a.example\n\n[crypto]\n"
               "mode2Key=k,e;y\"quoted\"=x  \r\nmode2Iv=\n# other comment\nbroken line\n");
    file.close();

    DeploymentSettings& settings = DeploymentSettings::getInstance();
    ASSERT_TRUE(settings.load(file.fileName()));
    EXPECT_EQ(settings.value(DeploymentSettings::API_HOST_COMMON), "https://a.example");
    EXPECT_EQ(settings.value(DeploymentSettings::MODE2_KEY), "k,e;y\"quoted\"=x");
    EXPECT_EQ(settings.value(DeploymentSettings::MODE2_IV), "");
    EXPECT_EQ(settings.value(DeploymentSettings::MODE4_KEY), "");
}

TEST(DeploymentSettings, UnreadableFileLeavesNoValues)
{
    DeploymentSettings& settings = DeploymentSettings::getInstance();
    settings.setValue(DeploymentSettings::API_HOST_EUROPE, "https://old.example");
    EXPECT_FALSE(settings.load("/nonexistent/deployment.ini"));
    EXPECT_EQ(settings.value(DeploymentSettings::API_HOST_EUROPE), "");
}

} // namespace
