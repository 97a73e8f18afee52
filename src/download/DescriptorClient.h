#pragma once

#include "catalogue/INFFileData.h"
#include "domain/VehicleInfo.h"
#include "download/DescriptorFindings.h"

#include <chrono>
#include <string>
#include <vector>

struct DownloadCollaborators;

// The package descriptors of the chosen vehicle: their request from the update server (following
// a moved descriptor), the parse into the process-wide INFFileData, the dealer variant, the
// download folder they are handed, and the sizes they add up to. Runs on the caller's thread (the
// GUI thread through the facade); a run reads the list and the folder from its own threads.
class DescriptorClient {
public:
    // `collaborators` (not owned) outlives the client.
    DescriptorClient(DownloadCollaborators const& collaborators, std::chrono::milliseconds timeout);

    // The descriptor of `vehicle` from the update server, parsed into the process-wide INFFileData;
    // the result code goes to the session state (ApplicationContext::getInfResultCode). `choices`
    // are the screens' at the request: the dealer mode decides whether the descriptor is split into
    // views; the descriptor keeps them, with online-map mode as the parse decides it. What the
    // descriptor holds for the screens comes back with the outcome.
    DescriptorLoad requestINFFileDownload(VehicleInfo const& vehicle, DescriptorChoices const& choices);
    DescriptorLoad requestINFFileParser(std::string text, VehicleInfo const& vehicle,
                                        DescriptorChoices const& choices);
    // Follows a moved descriptor (respCode 9004) to `path` within the reload budget; the body of the
    // last reply, empty on failure. A good reply sets `moved` to the vehicle's new path.
    std::string InfReload(std::string mcode, std::string path, std::optional<DescriptorFindings::MovedCode>& moved);
    // The descriptor that the dealer downloader kept for `vehicle`; `size` is the sum of its file
    // sizes on success.
    DescriptorLoad requestDealerINFFileParser(std::string unused, VehicleInfo const& vehicle, long long& size,
                                              DescriptorChoices const& choices);

    // The descriptors of the current vehicle (the process-wide one after a fetch). A run works
    // on the list it finds at its start.
    const std::vector<INFFileData*>& getINFFileDataList() const { return mINFFileDataList; }
    void setINFFileDataList(std::vector<INFFileData*> descriptors) { mINFFileDataList = std::move(descriptors); }

    // The download folder, also handed to every descriptor of the list.
    void setDownloadSavePath(std::string path);
    std::string getDownloadSavePath() const { return mDownloadSavePath; }

    // Space the first descriptor's run needs (GB), its size in whole GB and in GB (10^9 bytes);
    // -1 without a descriptor.
    double calculateNeededSpaceInf();
    long long getDataCapacity();
    double getDataCapacityDouble();

private:
    // Records a refused descriptor on the unattended mode's current item and prints its line.
    void recordDescriptorFailure(std::string const& errorKind, std::string const& reason, char const* marker);

    DownloadCollaborators const& mCollaborators;
    const std::chrono::milliseconds mTimeout;
    std::vector<INFFileData*> mINFFileDataList;
    std::string mDownloadSavePath;
    int mInfReloadCount = 0;
};
