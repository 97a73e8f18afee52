#pragma once

#include <string>

// Asks the update server for a temporary GUID, which the session state needs when the local clock
// cannot be used. The update-server client implements it above this library; the program installs
// it at start-up (ApplicationContext::setTempGuidSource).
class ITempGuidSource {
public:
    virtual ~ITempGuidSource() = default;

    // Asks the server at `url` on the calling thread; true and `guid` set when it issued one.
    virtual bool fetchTempGuid(std::string const& url, std::string& guid) = 0;
};
