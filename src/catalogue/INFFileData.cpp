/*
 * Builds the shared descriptor object on the first getInstance call.
 */
#include "catalogue/INFFileData.h"

INFFileData& INFFileData::getInstance()
{
    static INFFileData instance;
    return instance;
}
