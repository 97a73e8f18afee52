#include "core/settings/DeploymentSettings.h"

#include "core/log/Log.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>

DeploymentSettings& DeploymentSettings::getInstance()
{
    static DeploymentSettings instance;
    return instance;
}

QString DeploymentSettings::defaultPath()
{
    return QCoreApplication::applicationDirPath() + "/deployment.ini";
}

bool DeploymentSettings::load(const QString& path)
{
    std::map<std::string, std::string> values;
    const bool readable = QFileInfo(path).isReadable();
    QSettings file(path, QSettings::IniFormat);
    if (!readable || file.status() != QSettings::NoError) {
        __brdebug(LOG_ERROR, "load", "[SYSTEM][DEPLOYMENT] cannot read %s", path.toUtf8().constData());
    } else {
        for (const QString& key : file.allKeys())
            values[key.toStdString()] = file.value(key).toString().toStdString();
    }
    std::lock_guard<std::mutex> lock(mLock);
    mLoaded = true;
    mValues = std::move(values);
    return readable;
}

void DeploymentSettings::loadDefaultOnce()
{
    bool loaded;
    {
        std::lock_guard<std::mutex> lock(mLock);
        loaded = mLoaded;
    }
    if (!loaded) load(defaultPath());
}

std::string DeploymentSettings::value(const char* key)
{
    loadDefaultOnce();
    std::lock_guard<std::mutex> lock(mLock);
    const auto it = mValues.find(key);
    return it == mValues.end() ? std::string() : it->second;
}

void DeploymentSettings::setValue(const char* key, const std::string& value)
{
    loadDefaultOnce();
    std::lock_guard<std::mutex> lock(mLock);
    mValues[key] = value;
}
