/*
 * Gives a manager's adapter the shared part of its platform interface by handing each call to the
 * one facade. An adapter derives from this template with its own interface as the argument and
 * reaches the facade through the protected accessor for the rest.
 */
#pragma once

#include "managers/facade/IPlatformErrorLog.h"
#include "managers/facade/IPlatformEvents.h"
#include "managers/facade/IPlatformSettings.h"
#include "platform/HPlatformInterface.h"

#include <string>
#include <type_traits>

// A manager's platform interface as the facade serves it: forwards the operations every such
// interface shares (the listener registry, the settings and the error log); the adapter that
// derives from it forwards the rest. The facade outlives the adapter.
template <typename Interface>
class FacadeCommon : public Interface {
    // Checked when the template is instantiated, so an interface that lacks one of the three
    // shared bases stops the build with this text rather than with a list of failed overrides.
    static_assert(std::is_base_of<IPlatformEvents, Interface>::value &&
                      std::is_base_of<IPlatformSettings, Interface>::value &&
                      std::is_base_of<IPlatformErrorLog, Interface>::value,
                  "a manager's platform interface");

public:
    // Interface is default-constructed here, so it must have a default constructor the adapter can
    // reach.
    explicit FacadeCommon(HPlatformInterface& facade) : mFacade(facade) {}

    void setEventListener(IHPlatformListener* listener) override { mFacade.setEventListener(listener); }
    void subscribeEvent(int mask, IHPlatformListener* listener) override { mFacade.subscribeEvent(mask, listener); }

    void getVtlINI(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section) override
    {
        mFacade.getVtlINI(key, value, section);
    }
    void setVtlINI(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section) override
    {
        mFacade.setVtlINI(key, value, section);
    }
    // Both overloads stand in this class together. An adapter that declares a getVtlINI of its own
    // hides both for calls made through the adapter type, unless it adds a using declaration.
    void getVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string& value,
                   inihelper::eSection section) override
    {
        mFacade.getVtlINI(region, key, value, section);
    }
    void setVtlINI(E_REGION_ID region, inihelper::eKeyOfINI key, std::string const& value,
                   inihelper::eSection section) override
    {
        mFacade.setVtlINI(region, key, value, section);
    }
    void getVtlINIRegion(inihelper::eKeyOfINI key, std::string& value, inihelper::eSection section) override
    {
        mFacade.getVtlINIRegion(key, value, section);
    }
    void setVtlINIRegion(inihelper::eKeyOfINI key, std::string const& value, inihelper::eSection section) override
    {
        mFacade.setVtlINIRegion(key, value, section);
    }

    void addState(errorlog::ErrorLog const& record) override { mFacade.addState(record); }

protected:
    HPlatformInterface& facade() const { return mFacade; }

private:
    // A reference, so an adapter stays tied to one facade and cannot be reassigned.
    HPlatformInterface& mFacade;
};
