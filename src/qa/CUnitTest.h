#pragma once

#include "server/selftest/CRegionInfoTest.h"

#include <string>
#include <vector>

class IReportScenes;

// The server API self-test: one context per region under test, and the tests, each of which
// sends one kind of server request for the contexts (and their languages, brands and vehicles)
// and writes one QA report line per reply. The tests run on the caller's thread and block it.
// The GUID test (001) and the language test (005) fill the contexts the later tests read; the
// car-list test (002) their vehicles.
class CUnitTest {
public:
    static CUnitTest* getInstance();

    // The screens the report lines' heads read (none: ids 0, no names). Set before a test runs.
    void setReportScenes(IReportScenes* scenes) { mReportScenes = scenes; }

    // Appends the context ("KR", no languages, brands "LM", "TV", "CV").
    void Init();
    // Appends the context (region, [language], [brand]).
    void Init(std::string const& region, std::string const& language, std::string const& brand);
    // Replaces the contexts with one per region, in order (brands "LM", "TV", "CV"); an empty list
    // changes nothing.
    void SetRegionFromQML(std::vector<std::string> const& regions);
    // Narrows the first context to one language or one brand; "ALL" or no context changes nothing.
    void SetLanguageFromQML(std::string const& language);
    void SetBrandFromQML(std::string const& brand);
    // The languages of the first context of that region; none when no context has it.
    std::vector<std::string> GetLanguageListforQML(std::string const& region) const;
    // A copy of the contexts.
    std::vector<CRegionInfoTest> contexts() const { return mContexts; }

    void VTL001Test();
    // The car list of each context and brand, signed in with `id` and `password` (never kept).
    void VTL002Test(std::string const& id, std::string const& password);
    void VTL003Test();
    void VTL004Test();
    void VTL005Test();
    void VTL006Test();
    void VTL007Test();
    void VTL008Test();
    void VTL009Test();
    void VTL010Test();
    void VTL011Test();
    void VTL012Test() {}
    // Every test after the GUID and language tests: 002, 004, 003, 006, 007, 008, 009, 011, 010.
    void VTLAllTest(std::string const& id, std::string const& password);

    // The running number of the test requests.
    static int nCnt;

private:
    CUnitTest() = default;

    std::vector<CRegionInfoTest> mContexts;
    IReportScenes* mReportScenes = nullptr;
};
