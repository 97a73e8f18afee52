#pragma once

#include <string>

namespace quillon {

// Puts a new version of the program in place of its install folder, whole or not at all. The
// folder is copied to a stage beside it ("<folder>.new"), the new files go into the stage, and one
// atomic exchange of the two folders puts the stage in place; the old folder then becomes the
// backup ("<folder>.bak"). Whenever the process ends, the folder holds the old program or the new
// one; what an ended install left beside it is removed by the next one.
class StagedInstall {
public:
    explicit StagedInstall(std::string folder);

    const std::string& folder() const { return mFolder; }
    const std::string& stage() const { return mStage; }
    const std::string& backup() const { return mBackup; }

    // Removes an earlier stage and backup, then copies the folder to the stage.
    bool prepare();
    // Removes the stage.
    void discard();
    // Writes the stage to disk and exchanges it with the folder; the old folder becomes the backup.
    // False (the folder untouched, the stage removed) when the system cannot exchange them.
    bool exchange();
    // Removes the backup; true when it is gone.
    bool removeBackup();

private:
    static bool removeTree(std::string const& path);

    const std::string mFolder;
    const std::string mStage;
    const std::string mBackup;
};

} // namespace quillon
