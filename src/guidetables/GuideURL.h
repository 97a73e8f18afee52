#pragma once

#include <list>
#include <string>

// The expected guide links of the guide-link self-test: three fixed tables, each a list of rows of
// five texts read by position (region code, brand number "0" Lumeris, "1" Tev, "2" Corvane, then
// three values of the table's own). The rows come from the CSV files beside this header and are
// filled before main; the getters hand out copies. Hosts and guide keys are deployment settings,
// named in a table as "{section/key}" and filled in when a copy is made.
class GuideURL {
public:
    using Row = std::list<std::string>;
    using Table = std::list<Row>;

    GuideURL() = default;

    // Region, brand, language, development link, production link.
    Table getSdUsbGuideListURL();
    // Region, brand, display name, platform number, the platform guide's navi-id key.
    Table getPlatformGuideListURL();
    // Region, brand, display name, platform number, the system guide page's key.
    Table getSystemGuideListURL();

private:
    static const Table SD_USB_GUIDE_LIST;
    static const Table PLATFORM_GUIDE_LIST;
    static const Table SYSTEM_GUIDE_LIST;
};
