#pragma once

#include <chrono>
#include <string>

// The start-up lookup of the computer's public address, written to the log. Off unless the
// deployment setting "net/publicAddressUrl" names the echo service (an http or https address whose
// reply body is the caller's address as text); nothing else depends on the result.
struct PublicAddress {
    static constexpr const char* URL_SETTING = "net/publicAddressUrl";
    // The lookup never holds the start-up longer than this.
    static constexpr std::chrono::milliseconds TIMEOUT{3000};

    // The reply's text, what part of it arrived before a failure, or empty (also when the lookup is
    // off). A failure is logged.
    static std::string lookUp(std::string const& url);
    // The lookup at the configured address; logs an answer of at least five characters.
    static void logAtStartUp();
};
