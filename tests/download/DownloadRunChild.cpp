// A download run in a process of its own, for the tests that kill it in the middle. Arguments:
// the update server's address, the descriptor code, the download folder and a folder for the
// network tables. It fetches the descriptor, starts the run, says "STARTED" and runs until it is
// killed.
#include "catalogue/CatalogueTestSupport.h"
#include "core/settings/DeploymentSettings.h"
#include "download/DownloadRunFakes.h"
#include "download/DownloadService.h"
#include "download/IDownloadListener.h"
#include "support/TestKeys.h"

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s server-url code download-folder network-folder\n", argv[0]);
        return 2;
    }
    testsupport::useMode2TestKey();
    DeploymentSettings::getInstance().setValue(DeploymentSettings::API_HOST_COMMON, argv[1]);
    downloadtest::FakeNetwork network(argv[4]);
    downloadtest::FakeTarget target;
    target.storageFolder = argv[3];
    IDownloadListener listener;
    DownloadTiming timing;
    // A slow part stays in flight until the kill.
    timing.lowSpeedTime = std::chrono::seconds(120);
    DownloadCollaborators collaborators;
    collaborators.drives = &target;
    DownloadService service(&listener, collaborators, timing);
    if (!service.descriptors().requestINFFileDownload(downloadtest::packageVehicle(argv[2]), DescriptorChoices()).loaded)
        return 3;
    service.descriptors().setDownloadSavePath(argv[3]);
    service.startDownloadThreadFunction(target.plan());
    std::puts("STARTED");
    std::fflush(stdout);
    for (;;)
        ::pause();
}
