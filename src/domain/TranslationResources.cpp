#include "domain/TranslatorStack.h"

#include <QtGlobal>

// Outside any namespace, as the resource system asks. In a file of its own, so that a program that
// does not call it (Quillon, with its own translations) does not carry the message files.
static void initNaviTranslations()
{
    Q_INIT_RESOURCE(navi_translations);
}

void initTranslationResources()
{
    initNaviTranslations();
}
