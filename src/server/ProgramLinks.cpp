/*
 * Keeps two process-wide pointers through which lower code reaches the screens and the unattended
 * run. Each pointer starts at a do-nothing object and goes back to it when null is installed, so
 * it is never null and the accessors can return a reference without a check. The installed objects
 * are not owned here and must outlive their use.
 */
#include "server/ProgramLinks.h"

#include <atomic>

namespace programlinks {
namespace {

class NoScreens : public IServerScreens {
public:
    Brand getBrandType() const override { return Brand(3); }
    Region getRegionType() const override { return Region(); }
    QString getAppVersion() const override { return {}; }
    bool getTermsAgreeCheck() const override { return false; }
    bool getConsignmentAgreeCheck() const override { return false; }
    void getPlf_plfImgUrl(int, std::string&, std::string&) const override {}
    void getPlf_mapImgUrl(int, std::string&, std::string&) const override {}
};

class NoUnattendedRun : public IUnattendedRun {
public:
    bool isAutoDownloadStarted() const override { return false; }
    bool isFailureRecorded() const override { return false; }
    void recordFailure(const std::string&, const std::string&, const std::string&) override {}
    std::string summary() const override { return {}; }
};

NoScreens sNoScreens;
NoUnattendedRun sNoUnattendedRun;
// Atomic, so a thread that calls an accessor during an install sees either the old or the new
// pointer; calls on the object behind it get no locking from this.
std::atomic<IServerScreens*> sScreens{&sNoScreens};
std::atomic<IUnattendedRun*> sUnattendedRun{&sNoUnattendedRun};

} // namespace

void installScreens(IServerScreens* screens)
{
    sScreens = screens ? screens : &sNoScreens;
}

void installUnattendedRun(IUnattendedRun* run)
{
    sUnattendedRun = run ? run : &sNoUnattendedRun;
}

IServerScreens& screens()
{
    return *sScreens.load();
}

IUnattendedRun& unattendedRun()
{
    return *sUnattendedRun.load();
}

} // namespace programlinks
