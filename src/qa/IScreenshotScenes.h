#pragma once

#include "core/region/Region.h"
#include "domain/Brand.h"

#include <string>

// The screens as the screen-capture tour reads and drives them; called on the GUI thread.
class IScreenshotScenes {
public:
    virtual ~IScreenshotScenes() = default;
    // The scene shown now.
    virtual int currentSceneId() = 0;
    // The current region, the interface language's locale ("en_US") and the brand.
    virtual Region currentRegionType() = 0;
    virtual std::string currentLanguage() = 0;
    virtual Brand currentBrand() = 0;
    // Shows the scene as the next stop of the tour: the update pages record its code, then the
    // scene controller shows its page.
    virtual void showTourScene(int sceneId) = 0;
};
