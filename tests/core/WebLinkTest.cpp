// The one check of links from the server and the notices, and the deployment's web hosts.
#include "core/text/WebLink.h"
#include "core/settings/DeploymentSettings.h"
#include "core/settings/WebHosts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WebLinkTest, WebAddressesPass)
{
    const struct {
        const char* address;
        const char* link;
    } cases[] = {
        {"https://guide.example/KR/KO/page?x=1", "https://guide.example/KR/KO/page?x=1"},
        {"http://guide.example/", "http://guide.example/"},
        {"HTTPS://Guide.Example/a", "https://guide.example/a"},
        {"www.example.com/help", "https://www.example.com/help"},
        {"  https://guide.example/a  ", "https://guide.example/a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(webLink(c.address), c.link) << c.address;
}

TEST(WebLinkTest, EverythingElseIsRefused)
{
    for (const char* address :
         {"file:///etc/passwd", "file://host/share/x", "javascript:alert(1)", "JavaScript://guide.example/%0aalert(1)",
          "/usr/bin/xterm", "C:/Windows/notepad.exe", "x1https://guide.example/a", "mailto:someone@example.com",
          "https:///path", "http://", "ftp://guide.example/a", "guide.example/a", ""})
        EXPECT_EQ(webLink(address), "") << address;
}

TEST(WebLinkTest, SettingsFillTheirMarkers)
{
    DeploymentSettings& settings = DeploymentSettings::getInstance();
    // The settings object is shared, so each value used below is set here first.
    settings.setValue("web/serverName", "update");
    settings.setValue("web/domainTev", "tev.test");
    settings.setValue("web/domainLumeris", "");
    // Known markers are replaced, the unknown {none/x} becomes empty, and "{open" stays because it
    // is never closed.
    EXPECT_EQ(settings.expand("https://{web/serverName}.{web/domainTev}/KR/{none/x}end{open"),
              "https://update.tev.test/KR/end{open");
    EXPECT_EQ(webhosts::brandHost(1), "update.tev.test");
    // The second argument takes the place of web/serverName.
    EXPECT_EQ(webhosts::brandHost(1, "stage"), "stage.tev.test");
    // No host for an unset domain or another brand number.
    EXPECT_EQ(webhosts::brandHost(0), "");
    EXPECT_EQ(webhosts::brandHost(3), "");
    EXPECT_EQ(webhosts::brandDomain(-1), "");
}

} // namespace
