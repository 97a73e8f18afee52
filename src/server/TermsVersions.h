#pragma once

#include "core/region/Region.h"

#include <string>

// The current privacy-terms version of a region for a Brand number (LM, TV, CV): "1.1" in Korea,
// "0.0" elsewhere; empty for a region or brand outside the table.
std::string currentTermsVersion(E_REGION_ID region, int brand);
