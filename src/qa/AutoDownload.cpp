#include "qa/AutoDownload.h"

AutoDownload* AutoDownload::getInstance()
{
    static AutoDownload instance;
    return &instance;
}
