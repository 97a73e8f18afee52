#pragma once

namespace quillon::service {

// How the self-update service reports: a state of the state machine and a progress value, on the
// worker thread that makes the report.
class IQuillonService {
public:
    virtual ~IQuillonService() = default;

    virtual void onStateChanged(const int& state, double progress) = 0;
};

} // namespace quillon::service
