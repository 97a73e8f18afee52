#pragma once

#include "qa/ScenarioScript.h"

// The step handlers the scenario runner calls for each step of a script, on its run thread.
class IScenarioSteps {
public:
    virtual ~IScenarioSteps() = default;
    // Replays the step's input; the result is not used.
    virtual int ActionTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script) = 0;
    // The step's depth once one of its scenes shows, else -1.
    virtual int ResultTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script) = 0;
    // Runs the linked script; the result is not used.
    virtual int LinkTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script) = 0;
    // The index of the mark to jump to (the steps from it to `index` made to run again when it
    // lies before), or -1: the condition does not hold or no mark matches.
    virtual int GotoTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script, int index) = 0;
    // Called when a jump reaches its mark; the result is not used.
    virtual int MarkTag(_ST_VTL_RAW_ITEM& step, ST_VTL_SCRIPT& script) = 0;
    // Carries out the item's "permission:" commands.
    virtual void PermissionField(ST_VTL_SCRIPT& script, _ST_VTL_RAW_ITEM& item) = 0;
};
