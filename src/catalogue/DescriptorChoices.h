#pragma once

#include "core/region/Region.h"

// The screens' choices a package descriptor works with: its size and space, the form of its .ver
// file and which of its lines a run counts. The parse stamps the ones of the moment it is asked for
// (with online-map mode as it decides it), a run the ones of its plan. The defaults: online-map
// mode off, the dealer mode not batch, the region undefined.
struct DescriptorChoices {
    // Online-map mode of the chosen vehicle (nSupportOnlineMap).
    bool supportOnlineMap = false;
    // In online-map mode, whether the software files take part in the run (nDownloadSW).
    bool downloadSW = false;
    // The user's choice to take the software files into an online-map download
    // (nSelectDownloadSWSubRegion).
    bool selectDownloadSW = false;
    // The update pages' dealer mode is DM_Batch: the descriptor is then not split into views and
    // the .ver file takes its plain form.
    bool dealerBatch = false;
    // The region the user works in.
    Region region;

    // The .ver file's form: online-map mode unless the dealer mode is batch.
    bool onlineMapVerForm() const { return !dealerBatch && supportOnlineMap; }
};
