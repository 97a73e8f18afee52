/*
 * Checks how the names of the parts of a split ZIP are formed, on disk and on the host, and how
 * the online state is worked out from route tables and interface states. The naming tests hand a
 * path or address, a part index and the number of parts to the shared InternetService instance and
 * compare the text. The connectivity tests point that same instance at a temporary folder, write
 * route and interface files there and then ask for the state. Because the instance outlives each
 * test, the system paths must be put back afterwards.
 */
#include "download/InternetService.h"
#include "core/FileTestSupport.h"
#include "core/file/FileUtils.h"

#include <gtest/gtest.h>

TEST(InternetServiceTest, LocalPartNames)
{
    const InternetService& service = InternetService::getInstance();
    struct Case {
        const char* path;
        int index;
        int total;
        const char* name;
    };
    // Part 1 of 2 becomes .z01, while the last part keeps .zip, as do index 0 and an index above
    // the total. The number has at least two digits and grows when needed, so part 100 of 120 is
    // .z100.
    const Case cases[] = {
        {"/dl/a/map.zip", 1, 2, "/dl/a/map.z01"},      {"/dl/a/map.zip", 2, 2, "/dl/a/map.zip"},
        {"/dl/a/map.zip", 0, 1, "/dl/a/map.zip"},      {"/dl/a/map.zip", 3, 2, "/dl/a/map.zip"},
        {"/dl/a/map.zip", 100, 120, "/dl/a/map.z100"}, {"/dl/a/map", 1, 2, "/dl/a/map.z01"},
        {"/dl/v1.0/map", 1, 2, "/dl/v1.z01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(service.makeZIPFileSpanSavePath(c.path, c.index, c.total), c.name) << c.path;
}

TEST(InternetServiceTest, HostPartNamesFollowTheZipNameSwitch)
{
    const InternetService& service = InternetService::getInstance();
    const std::string url = "https://host/pkg/map.zip";
    for (int index = 1; index <= 3; ++index) {
        const std::string number = std::to_string(index);
        // With the switch on, parts 1 and 2 of 3 end in .z01 and .z02 and the third is the plain
        // .zip. With it off, every part, the last included, gets three digits before the
        // extension: map001.zip to map003.zip.
        EXPECT_EQ(service.makeDownloadSpanURL(url, index, 3, true),
                  index < 3 ? "https://host/pkg/map.z0" + number : url);
        EXPECT_EQ(service.makeDownloadSpanURL(url, index, 3, false), "https://host/pkg/map00" + number + ".zip");
    }
    EXPECT_EQ(service.makeDownloadSpanURL(url, 0, 3, true), url);
    // A single part keeps its address when the switch is on, but is still numbered 001 when it is
    // off.
    EXPECT_EQ(service.makeDownloadSpanURL(url, 1, 1, true), url);
    EXPECT_EQ(service.makeDownloadSpanURL(url, 1, 1, false), "https://host/pkg/map001.zip");
    EXPECT_EQ(service.makeDownloadSpanURL("https://host.example/map", 1, 2, true), "https://host.z01");
}

namespace {

constexpr char IPV4_HEADER[] = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// Destination and mask are both all zero, which makes this row the default route. The local row
// has a real destination and mask and must not count as one.
constexpr char IPV4_DEFAULT[] = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
constexpr char IPV4_LOCAL[] = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
constexpr char IPV6_DEFAULT[] = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n";
// The destination is all zero here too, so a check of the destination alone would take this row
// for a default route.
constexpr char IPV6_LO_REJECT[] = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                  "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n";

// Route tables and interface states written by the test, read by the check in their place.
class ConnectivityTest : public filetest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        FileUtils::mkpath(at("proc").c_str());
        InternetService::getInstance().setNetworkPaths(at("proc"), at("sys"));
    }
    void TearDown() override { InternetService::getInstance().setNetworkPaths("/proc/net", "/sys/class/net"); }

    // Both tables are written anew on each call, so no route of an earlier step lingers in either
    // of them.
    void routes(const std::string& ipv4, const std::string& ipv6)
    {
        testsupport::writeFile(at("proc/route"), std::string(IPV4_HEADER) + ipv4);
        testsupport::writeFile(at("proc/ipv6_route"), ipv6);
    }
    void interface(const std::string& name, const std::string& flags, const std::string& state)
    {
        FileUtils::mkpath(at("sys/" + name).c_str());
        testsupport::writeFile(at("sys/" + name + "/flags"), flags + "\n");
        testsupport::writeFile(at("sys/" + name + "/operstate"), state + "\n");
    }
    static bool online() { return InternetService::getInstance().requestInternetConnectedStateCheck(); }
};

} // namespace

TEST_F(ConnectivityTest, ADefaultRouteOnAnInterfaceThatIsUp)
{
    interface("eth0", "0x1003", "up");
    // "unknown" must count as usable: the second check below has its only default route on wlan0.
    interface("wlan0", "0x1003", "unknown");
    interface("lo", "0x9", "unknown");

    // First only IPv4 has a default route, then only IPv6; one of the two is enough.
    routes(std::string(IPV4_LOCAL) + IPV4_DEFAULT, IPV6_LO_REJECT);
    EXPECT_TRUE(online());
    routes(IPV4_LOCAL, std::string(IPV6_LO_REJECT) + IPV6_DEFAULT);
    EXPECT_TRUE(online());
}

TEST_F(ConnectivityTest, OfflineWithoutAUsableDefaultRoute)
{
    // The loopback has the same "unknown" state that is accepted for wlan0, so it is the kind of
    // route that must rule it out.
    interface("lo", "0x9", "unknown");
    // No default route at all, only the loopback's reject route.
    routes(IPV4_LOCAL, IPV6_LO_REJECT);
    EXPECT_FALSE(online());

    // A default route whose interface is down, has no carrier, or waits to be connected.
    routes(IPV4_DEFAULT, "");
    // The last pair reports "up" but lacks the lowest flag bit, so the state text alone is not
    // sufficient. The two pairs in the middle have that bit and fail on their state.
    for (const auto& [flags, state] : {std::pair<const char*, const char*>{"0x1002", "down"},
                                       {"0x1003", "lowerlayerdown"},
                                       {"0x1003", "dormant"},
                                       {"0x1002", "up"}}) {
        interface("eth0", flags, state);
        EXPECT_FALSE(online()) << flags << " " << state;
    }
    // No route tables at all.
    ::unlink(at("proc/route").c_str());
    ::unlink(at("proc/ipv6_route").c_str());
    EXPECT_FALSE(online());
}
