/*
 * Turns an update-page action number into its name for logging.
 */
#include "managers/update/UpdateNames.h"

std::string updateActionName(int action)
{
    switch (action) {
        VTL_UPDATE_ACTIONS(VTL_ENUMERATOR_NAME)
    default: return {};
    }
}
