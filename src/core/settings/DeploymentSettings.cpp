/*
 * Keeps the deployment's texts in one map shared by the whole process. Reading or setting a value
 * first makes sure that a file has been loaded, then works on the map under the lock. A file is
 * read and parsed without the lock, which is taken only to put the finished map in place, so a
 * later load also drops the values set through setValue.
 */
#include "core/settings/DeploymentSettings.h"

#include "core/file/TrustedFile.h"
#include "core/log/Log.h"

#include <QCoreApplication>
#include <QFile>

DeploymentSettings& DeploymentSettings::getInstance()
{
    static DeploymentSettings instance;
    return instance;
}

QString DeploymentSettings::defaultPath()
{
    const QString chosen = qEnvironmentVariable(PATH_VARIABLE);
    // A variable that is set but empty counts as not set.
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() + "/deployment.ini" : chosen;
}

namespace {

// Reads "[section]" and "key=value" lines; a value is taken as written (keys may hold any
// character but line breaks), lines starting with ';' or '#' are comments.
std::map<std::string, std::string> parseSettings(const QByteArray& text)
{
    std::map<std::string, std::string> values;
    QByteArray section;
    for (const QByteArray& rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const int equals = line.indexOf('=');
        // Skips a line without '=' (-1) and one with nothing before it (0).
        if (equals <= 0) continue;
        // The first '=' splits the line: under "[a]", "b = c=d" is stored as "a/b" with the value
        // "c=d". A repeated key keeps its last value.
        const QByteArray key = line.left(equals).trimmed();
        values[(section.isEmpty() ? key : section + "/" + key).toStdString()] =
            line.mid(equals + 1).trimmed().toStdString();
    }
    return values;
}

} // namespace

bool DeploymentSettings::load(const QString& path)
{
    // The file names the servers, their certificates and the text-protection keys: only the
    // user's own file counts.
    std::string text;
    const bool readable =
        trustedfile::read(QFile::encodeName(path).toStdString(), text, "load") == trustedfile::Outcome::Trusted;
    if (!readable) __brdebug(LOG_ERROR, "load", "[SYSTEM][DEPLOYMENT] cannot read %s", path.toUtf8().constData());
    std::map<std::string, std::string> values =
        readable ? parseSettings(QByteArray::fromStdString(text)) : decltype(values)();
    std::lock_guard<std::mutex> lock(mLock);
    // Set after a failed read too: the map is then empty, and later lookups do not try the file
    // again.
    mLoaded = true;
    mValues = std::move(values);
    return readable;
}

void DeploymentSettings::loadDefaultOnce()
{
    bool loaded;
    {
        // The lock ends with this block because load takes the same mutex, which is not recursive.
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

std::string DeploymentSettings::expand(const std::string& text)
{
    std::string result;
    std::size_t from = 0;
    // With "x/y" set to "1", "a{x/y}b" becomes "a1b". Inserted values are not searched for braces
    // again, and an unclosed '{' is copied as it stands.
    for (std::size_t open; (open = text.find('{', from)) != std::string::npos;) {
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos) break;
        result.append(text, from, open - from);
        result += value(text.substr(open + 1, close - open - 1).c_str());
        from = close + 1;
    }
    return result.append(text, from, std::string::npos);
}
