/*
 * Turns a state number into its log name, one generated case per list entry.
 */
#include "storage/UpdateState.h"

std::string updateStateName(int state)
{
    switch (state) {
        VTL_UPDATE_STATES(VTL_ENUMERATOR_NAME)
    default: return "";
    }
}
