/*
 * Turns a numeric monitor state into text for log lines by using the value as an index into a
 * fixed table.
 */
#include "storage/copy/CopyProcessState.h"

const char* copyProcessStateName(int state)
{
    // Names stand in enum order, so a state inserted in the enum needs its name at the same
    // position here.
    static const char* const names[] = {"None",
                                        "Idle",
                                        "SendCopyStatusMessage",
                                        "VerifyCopiedFilesReport",
                                        "VerifyCopiedFilesNoReport",
                                        "CopyVerFile",
                                        "WaitCopyVerFile",
                                        "WaitCopyFileFinish",
                                        "SendCopyFinishMessage",
                                        "CopyFinish"};
    return state >= 0 && state < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[state] : "";
}
