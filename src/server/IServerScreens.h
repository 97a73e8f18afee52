#pragma once

#include "core/region/Region.h"
#include "domain/Brand.h"

#include <QString>

#include <string>

// The screens' state that the services read. The scene controller implements it above the services
// and the program installs it at start-up (programlinks::installScreens). Every call may come from
// any thread.
class IServerScreens {
public:
    virtual ~IServerScreens() = default;

    virtual Brand getBrandType() const = 0;
    virtual Region getRegionType() const = 0;
    // The program's version text.
    virtual QString getAppVersion() const = 0;
    // The user's agreement to the terms of use and to the consignment of personal data.
    virtual bool getTermsAgreeCheck() const = 0;
    virtual bool getConsignmentAgreeCheck() const = 0;
    // The head-unit or map picture of a platform from the server's platform table: `url` and,
    // when it has a "/", `name`; a code the table lacks changes nothing.
    virtual void getPlf_plfImgUrl(int plfCode, std::string& name, std::string& url) const = 0;
    virtual void getPlf_mapImgUrl(int plfCode, std::string& name, std::string& url) const = 0;
};
