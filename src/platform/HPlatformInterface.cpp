#include "platform/HPlatformInterface.h"

HPlatformInterface::HPlatformInterface() : mConfigScript(std::make_unique<ConfigScript>()) {}

HPlatformInterface* HPlatformInterface::getInstance()
{
    static HPlatformInterface* instance = new HPlatformInterface();
    return instance;
}

bool HPlatformInterface::parseConfigInfoXml(std::string path)
{
    return mConfigScript->parseInfoXml(path);
}

void HPlatformInterface::addState(errorlog::ErrorLog const& record)
{
    mErrorLogRepository.add(record);
}

void HPlatformInterface::sendErrorLog()
{
    mErrorLogRepository.send();
}
