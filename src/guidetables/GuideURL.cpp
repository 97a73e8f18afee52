#include "guidetables/GuideURL.h"

#include "core/settings/DeploymentSettings.h"
#include "guidetables/GuideTableRows.h"

#include <cstddef>
#include <iterator>

namespace {

template <std::size_t N>
GuideURL::Table filled(const char* const (&rows)[N][5])
{
    GuideURL::Table table;
    for (const auto& row : rows)
        table.emplace_back(std::begin(row), std::end(row));
    return table;
}

// The table names each host by its deployment setting, as "{section/key}".
std::string withHosts(const std::string& text)
{
    std::string result;
    std::size_t from = 0;
    for (std::size_t open; (open = text.find('{', from)) != std::string::npos;) {
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos) break;
        result.append(text, from, open - from);
        result += DeploymentSettings::getInstance().value(text.substr(open + 1, close - open - 1).c_str());
        from = close + 1;
    }
    return result.append(text, from, std::string::npos);
}

} // namespace

// One initialiser fills the tables in this order; they are released in the reverse one at exit.
const GuideURL::Table GuideURL::SD_USB_GUIDE_LIST = filled(guidetables::SD_USB_GUIDE_ROWS);
const GuideURL::Table GuideURL::PLATFORM_GUIDE_LIST = filled(guidetables::PLATFORM_GUIDE_ROWS);
const GuideURL::Table GuideURL::SYSTEM_GUIDE_LIST = filled(guidetables::SYSTEM_GUIDE_ROWS);

GuideURL::Table GuideURL::getSdUsbGuideListURL()
{
    Table copy;
    for (const Row& row : SD_USB_GUIDE_LIST) {
        Row& links = copy.emplace_back();
        for (const std::string& value : row)
            links.push_back(withHosts(value));
    }
    return copy;
}

GuideURL::Table GuideURL::getPlatformGuideListURL()
{
    return PLATFORM_GUIDE_LIST;
}

GuideURL::Table GuideURL::getSystemGuideListURL()
{
    return SYSTEM_GUIDE_LIST;
}
