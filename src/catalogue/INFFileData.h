#pragma once

#include "catalogue/DescriptorVerFile.h"

// The download descriptor of the vehicle chosen for an update: its content (DescriptorModel) and
// its .ver state file (DescriptorVerFile). One process-wide instance; callers that need a stable
// view work on a copy.
class INFFileData : public DescriptorVerFile {
public:
    static INFFileData& getInstance();
};
