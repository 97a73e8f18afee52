#pragma once

#include "core/ini/inihelper.h"

#include <memory>
#include <mutex>
#include <string>

class INI;

// The facade's keeper of the stored settings: the INI store "vtl.ini", kept in step with the
// session state. Calls from any thread are serialised.
class SystemService {
public:
    SystemService();
    ~SystemService();
    SystemService(const SystemService&) = delete;
    SystemService& operator=(const SystemService&) = delete;

    // Writes `value` under the key text `key` into the common file at once (the key is added
    // when the section lacks it); a pair of the GUID section also enters the session.
    void setVtlINI(std::string const& key, std::string const& value, inihelper::eSection section);

private:
    // The common file, read on first use.
    INI& common();

    std::mutex mLock;
    std::unique_ptr<INI> mCommon;
};
