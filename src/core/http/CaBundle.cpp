/*
 * Keeps one path for the process behind a mutex; readers get a copy, so later changes don't touch
 * it.
 */
#include "core/http/CaBundle.h"


#include <mutex>

namespace http {

namespace {

std::mutex sLock;
std::string sPath;

} // namespace

void setCaBundle(std::string path)
{
    std::lock_guard<std::mutex> lock(sLock);
    sPath = std::move(path);
}

std::string caBundle()
{
    std::lock_guard<std::mutex> lock(sLock);
    return sPath;
}

} // namespace http
