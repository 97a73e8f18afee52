#pragma once

#include <string>

// The QA tools' unattended download mode as the update-server client sees it. The tools implement
// it above the services and the program installs it at start-up (programlinks::installUnattendedRun).
class IUnattendedRun {
public:
    virtual ~IUnattendedRun() = default;

    // The mode is switched on and one of its runs is under way.
    virtual bool isStarted() const = 0;
    // A server reply reported a system failure for `url`: the current model's failure row is
    // written (once per model) and its line printed.
    virtual void recordReplyFailure(int respCode, std::string const& url) = 0;
};
