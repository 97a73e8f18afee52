/*
 * Hands out the one DefLanguages object, created on the first call, even with competing threads,
 * and never deleted.
 */
#include "domain/DefLanguages.h"

#include "core/log/Log.h"

DefLanguages* DefLanguages::getInstance()
{
    static DefLanguages* instance = [] {
        auto* created = new DefLanguages();
        __brdebug(LOG_INFO, "getInstance", "*********************************************************************");
        return created;
    }();
    return instance;
}
