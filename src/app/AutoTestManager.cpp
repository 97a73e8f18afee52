/*
 * Hands out one listener for the process, built on first call.
 */
#include "app/AutoTestManager.h"

AutoTestManager* AutoTestManager::getInstance()
{
    static AutoTestManager instance;
    return &instance;
}
