#pragma once

#include <string>
#include <vector>

// What the update manager needs of the vehicle manager.
class IUpdateVehicle {
public:
    virtual ~IUpdateVehicle() = default;

    // The selected drive's version file names a single-binary head unit.
    virtual bool getOneBinary() const = 0;
    virtual void setOneBinary(bool oneBinary) = 0;
    // Appends the pieces of `text` split at "|".
    virtual void getDataParsing(std::vector<std::string>& out, std::string text) = 0;
    // Keeps the last updated vehicle after a completed update.
    virtual void setUpdateCompleteData() = 0;
};
