#pragma once

#include <string>

// The head-unit and map pictures of the platform table that the screens load from the server, by
// platform code: `url` and, when the address has a "/", `name`; a code the table lacks changes
// nothing. Read on the server client's thread while it handles a car list.
class IPlatformPictures {
public:
    virtual ~IPlatformPictures() = default;

    virtual void getPlf_plfImgUrl(int plfCode, std::string& name, std::string& url) const = 0;
    virtual void getPlf_mapImgUrl(int plfCode, std::string& name, std::string& url) const = 0;
};
