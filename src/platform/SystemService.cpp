#include "platform/SystemService.h"

#include "core/ini/INI.h"
#include "domain/ApplicationContext.h"

SystemService::SystemService() = default;

SystemService::~SystemService() = default;

INI& SystemService::common()
{
    if (!mCommon) mCommon = std::make_unique<INI>();
    return *mCommon;
}

void SystemService::setVtlINI(std::string const& key, std::string const& value, inihelper::eSection section)
{
    std::lock_guard<std::mutex> lock(mLock);
    common().setValue(key, value, section, true);
    if (section == inihelper::SECTION_GUID && !key.empty()) ApplicationContext::getInstance()->addGUID(key, value);
}
