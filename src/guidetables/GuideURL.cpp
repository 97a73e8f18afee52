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

// A copy of `table` with the deployment settings it names ("{section/key}") filled in.
GuideURL::Table copied(const GuideURL::Table& table)
{
    DeploymentSettings& settings = DeploymentSettings::getInstance();
    GuideURL::Table copy;
    for (const GuideURL::Row& row : table) {
        GuideURL::Row& values = copy.emplace_back();
        for (const std::string& value : row)
            values.push_back(settings.expand(value));
    }
    return copy;
}

} // namespace

// One initialiser fills the tables in this order; they are released in the reverse one at exit.
const GuideURL::Table GuideURL::SD_USB_GUIDE_LIST = filled(guidetables::SD_USB_GUIDE_ROWS);
const GuideURL::Table GuideURL::PLATFORM_GUIDE_LIST = filled(guidetables::PLATFORM_GUIDE_ROWS);
const GuideURL::Table GuideURL::SYSTEM_GUIDE_LIST = filled(guidetables::SYSTEM_GUIDE_ROWS);

GuideURL::Table GuideURL::getSdUsbGuideListURL()
{
    return copied(SD_USB_GUIDE_LIST);
}

GuideURL::Table GuideURL::getPlatformGuideListURL()
{
    return copied(PLATFORM_GUIDE_LIST);
}

GuideURL::Table GuideURL::getSystemGuideListURL()
{
    return copied(SYSTEM_GUIDE_LIST);
}
