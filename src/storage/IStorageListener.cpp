/*
 * Gives both storage callbacks default bodies that only log: the format state as a number, the
 * drive change by name, and the drive list not at all.
 */
#include "storage/IStorageListener.h"

#include "core/log/LogLevel.h"

void IStorageListener::onFormatState(eHUpdateManagerState const& state)
{
    __brdebug(LOG_INFO, "onFormatState", "[FORMAT][STATE] State[%d] ", static_cast<int>(state));
}

void IStorageListener::onDetectDriverInfo(StorageDeviceList const&, eDetectRemovableDrive const& change)
{
    switch (change) {
    case eDetectRemovableDrive::NONE:
        __brdebug(LOG_INFO, "onDetectDriverInfo", "[DETECT][DRIVER][STATE] State[NONE]");
        break;
    case eDetectRemovableDrive::INSERT:
        __brdebug(LOG_INFO, "onDetectDriverInfo", "[DETECT][DRIVER][STATE] State[INSERT]");
        break;
    case eDetectRemovableDrive::REMOVE:
        __brdebug(LOG_INFO, "onDetectDriverInfo", "[DETECT][DRIVER][STATE] State[REMOVE]");
        break;
    // An enum with int as its base can hold other values, such as 3 from a cast; those are logged
    // as ERROR.
    default: __brdebug(LOG_INFO, "onDetectDriverInfo", "[DETECT][DRIVER][STATE] State[ERROR]"); break;
    }
}
