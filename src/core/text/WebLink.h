#pragma once

#include <string>

// An address from the server that the screens may open in the browser: the address when it is
// an http or https address with a host, "https://" put in front of one that begins with
// "www."; empty for anything else (other schemes, local files, bare text).
std::string webLink(std::string const& address);
