/*
 * Keeps listeners, settings and error records in memory, so that a manager can run against it and
 * a test can prepare and inspect the same values. The settings calls for the common file, for a
 * given region and for the current region all end in get and set, which share one map keyed by
 * region, section and key. One mutex guards all the state, and the methods hand out copies, so
 * nothing refers to guarded data after the lock is released.
 */
#pragma once

#include "domain/ApplicationContext.h"
#include "platform/IPlatformErrorLog.h"
#include "platform/IPlatformEvents.h"
#include "platform/IPlatformSettings.h"
#include "platform/IHPlatformListener.h"
#include "server/errorlog/ErrorLog.h"

#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace managertest {

// The facade's registry, settings and error log as a manager's platform interface `I` needs
// them, in memory: listeners with their masks, INI values by region (-1 for the common file),
// section and key, and the error-log records as "D:16" or "E:3 ED:401". Any thread.
template <typename I>
class FakePlatform : public I {
public:
    static constexpr int COMMON = -1;

    void setEventListener(IHPlatformListener* listener) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        // Mask 0 means registered without any event. Registering again keeps the mask already
        // there, as emplace does not replace an entry.
        mListeners.emplace(listener, 0);
    }
    void subscribeEvent(int mask, IHPlatformListener* listener) override
    {
        std::lock_guard<std::mutex> lock(mLock);
        // A listener that was not registered first is ignored, and maskOf goes on answering -1 for
        // it. A second subscription replaces the mask and does not add to it.
        if (mListeners.count(listener)) mListeners[listener] = mask;
    }

    void getVtlINI(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section) override
    {
        // get takes the lock itself. The mutex is not recursive, so a caller of get or set must
        // not hold it.
        value = get(COMMON, section, key);
    }
    void setVtlINI(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section) override
    {
        set(COMMON, section, key, value);
    }
    void getVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string& value,
                   inihelper::eSection section) override
    {
        value = get(region, section, key);
    }
    void setVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string const& value,
                   inihelper::eSection section) override
    {
        set(region, section, key, value);
    }
    void getVtlINIRegion(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section) override
    {
        // The region is asked for at each call, so a change of region between two calls reaches
        // another set of values.
        value = get(currentRegion(), section, key);
    }
    void setVtlINIRegion(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section) override
    {
        set(currentRegion(), section, key, value);
    }

    // Overrides IPlatformErrorLog::addState where `I` has it.
    void addState(errorlog::ErrorLog const& record)
    {
        // The type comes first and the parameters follow after a blank only when there are any,
        // which gives "D:16" and "E:3 ED:401".
        std::string line = record.typeString();
        if (!record.arguments.empty()) line += " " + record.paramsString();
        std::lock_guard<std::mutex> lock(mLock);
        mRecords.push_back(line);
    }

    // The stored value; empty when nothing was written.
    std::string get(int region, inihelper::eSection section, inihelper::eKeyOfINI key)
    {
        std::lock_guard<std::mutex> lock(mLock);
        const auto found = mValues.find({region, section, key});
        return found == mValues.end() ? std::string() : found->second;
    }
    // Tells a stored empty text from a value that was not written; get answers both with an empty
    // text.
    bool has(int region, inihelper::eSection section, inihelper::eKeyOfINI key)
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mValues.count({region, section, key}) != 0;
    }
    void set(int region, inihelper::eSection section, inihelper::eKeyOfINI key, std::string const& value)
    {
        std::lock_guard<std::mutex> lock(mLock);
        mValues[{region, section, key}] = value;
    }
    // Gives -1 for a listener that is not registered, and 0 for one that has subscribed to
    // nothing.
    int maskOf(IHPlatformListener* listener)
    {
        std::lock_guard<std::mutex> lock(mLock);
        const auto found = mListeners.find(listener);
        return found == mListeners.end() ? -1 : found->second;
    }
    std::vector<IHPlatformListener*> listeners(int event)
    {
        // The lock ends with the return, so a test can notify the listeners in the copy while they
        // call back into this object.
        std::lock_guard<std::mutex> lock(mLock);
        std::vector<IHPlatformListener*> subscribed;
        for (const auto& [listener, mask] : mListeners)
            if (mask & event) subscribed.push_back(listener);
        return subscribed;
    }
    std::vector<std::string> records()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mRecords;
    }

    static int currentRegion() { return static_cast<int>(ApplicationContext::getInstance()->getRegion()); }

private:
    std::mutex mLock;
    std::map<IHPlatformListener*, int> mListeners;
    std::map<std::tuple<int, int, int>, std::string> mValues;
    std::vector<std::string> mRecords;
};

} // namespace managertest
