#pragma once

#include "server/ReplyJson.h"

#include <string>

// How the car list's values become a vehicle record's texts; shared by the application's parser
// and the API self-test.
namespace carlisttext {

// The unquoted texts of the items of a list member, joined with "|" (empty for none).
std::string joinedTexts(const replyjson::Json& object, const char* name);
// The user type of a car list's userAuth: "user" for "M" and "D", "guest" for "N", else empty.
std::string userKindOf(const std::string& userAuth);
// A picture's address: the reply's prefix and the picture's name, white space removed.
std::string pictureUrl(const std::string& prefix, const std::string& name);

} // namespace carlisttext
