#pragma once

#include <cstddef>
#include <string>

// What the update server may issue as a GUID: it is stored in the settings and sent in later
// requests, so a reply that breaks the rule is a bad reply.
namespace guidrule {

constexpr size_t MAX_LENGTH = 64;

// One to MAX_LENGTH characters, each an ASCII letter, a digit or '-'.
bool isWellFormed(std::string const& guid);

} // namespace guidrule
