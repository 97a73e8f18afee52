/*
 * Holds settings as sections of key and text, filled with defaults first and then overlaid from a
 * file. The defaults also define which sections and keys parse() accepts, so they must come before
 * load(). Secret values are kept in the credential store: they are requested after the file is
 * read, arrive on another thread in mArrived, and are merged by takeArrivedSecrets() when a table
 * is fetched or the file is written. Writing replaces the whole file, and is refused for a path
 * recorded in mUnreadable.
 */
#include "core/ini/INI.h"

#include "core/file/FileUtils.h"
#include "core/ini/CredentialStore.h"
#include "core/log/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

using namespace inihelper;

// Shared by the stores of the whole process; the first-run values below keep what the first-run
// file gave after that file is gone.
std::string INI::VTL_INI_PATH;
std::string INI::FIRST_VTL_INI_PATH;
int INI::bFirstINI = 0;
int INI::bBrandCheck[3] = {0, 0, 0};

namespace {

const eSection kBrandSections[] = {SECTION_LM, SECTION_TV, SECTION_CV};

// The credential-store entry of a secret key: file name, section and key.
std::string secretEntry(const std::string& path, const std::string& section, const std::string& key)
{
    // Only the file name enters the entry, so moving the folder keeps the secrets: "/data/vtl.ini"
    // with section S and key K gives "vtl.ini/S/K".
    return QFileInfo(QString::fromStdString(path)).fileName().toStdString() + "/" + section + "/" + key;
}

} // namespace

void INI::initPaths()
{
    const std::string folder = FileUtils::appDataPath();
    VTL_INI_PATH = folder + "/vtl.ini";
    FIRST_VTL_INI_PATH = folder + "/_vtl.ini";
}

// Creates the section when needed and makes the keys known. A key named again takes the later
// default.
void INI::addDefaults(eSection section, std::initializer_list<eKeyOfINI> keys, const std::string& value)
{
    Table& table = mSections[Section(section)];
    for (const eKeyOfINI key : keys)
        table[Key(key)] = value;
}

void INI::addMainDefaults(bool withDownloadFolder)
{
    addDefaults(SECTION_COMMON,
                {KEY_FIRST_RUNNING,
                 KEY_LAST_MODE,
                 KEY_GUID,
                 KEY_SAVED_ID,
                 KEY_SAVED_PASSWORD,
                 KEY_DEALER_SAVED_ID,
                 KEY_DEALER_SAVED_PASSWORD,
                 KEY_TERMS_AGREE_CHECK,
                 KEY_NAVI_SOFTWARE_LICENSE_CHECK,
                 KEY_CONSIGNMENT_AGREE_CHECK,
                 KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_LUMERIS,
                 KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_TEV,
                 KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_CORVANE,
                 KEY_SD_CARD_ALLOW_INFO,
                 KEY_INSTALL_PATH,
                 KEY_VOLUME_NAME,
                 KEY_VOLUME_PATH,
                 KEY_VOLUME_LABEL,
                 KEY_SUB_REGION_CODE,
                 KEY_INSTALLER_TEMP_PATH,
                 KEY_DEEP_LINK,
                 KEY_UNSUPPORTED_REGIONS},
                "");
    addDefaults(SECTION_COMMON, {KEY_AUTO_LOGIN, KEY_READ_ONLY}, "0");
    addDefaults(SECTION_COMMON, {KEY_TOTAL_SIZE, KEY_FREE_SIZE}, "0.0");
    addDefaults(SECTION_COMMON, {KEY_REGION}, "KR");
    addDefaults(SECTION_COMMON, {KEY_BRAND}, "LM");
    addDefaults(SECTION_COMMON, {KEY_PREVIOUS_LOGIN_BRAND}, "NA");
    addDefaults(SECTION_COMMON, {KEY_CURRENT_LANGUAGE}, "ko_KR");
    // The download folder is requested only for a normal store; a read-only one starts with empty
    // text here.
    addDefaults(SECTION_COMMON, {KEY_STORAGE_FOLDER}, withDownloadFolder ? FileUtils::addDownloadDataPath() : "");
    // Creates an empty section, so parse() accepts its header; with no known keys in it, only
    // defined region codes are taken from the file.
    mSections[Section(SECTION_GUID)];
    for (const eSection brand : kBrandSections)
        addDefaults(brand,
                    {KEY_SAVED_ID, KEY_SAVED_PASSWORD, KEY_SAVE_LOGIN_INFO, KEY_DEALER_SAVED_ID,
                     KEY_DEALER_SAVED_PASSWORD, KEY_DEALER_SAVE_LOGIN_INFO, KEY_AUTO_LOGIN, KEY_IS_ALLOW_TO_GUIDE,
                     KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK},
                    "");
}

INI::INI()
{
    addMainDefaults(true);
    // Paths set beforehand are kept. Both paths must be known here, since readFirstRunFile() uses
    // the second one.
    if (VTL_INI_PATH.empty()) initPaths();
    mPath = VTL_INI_PATH;
    load(mPath);
    readFirstRunFile();
}

// Knows fewer common keys than the main store and reads no first-run file. Other keys in a region
// file are ignored by parse() and so are gone after the next write.
INI::INI(E_REGION_ID region)
{
    addDefaults(SECTION_COMMON,
                {KEY_AUTO_LOGIN, KEY_NAVI_SOFTWARE_LICENSE_CHECK, KEY_TERMS_AGREE_CHECK, KEY_CONSIGNMENT_AGREE_CHECK},
                "0");
    mSections[Section(SECTION_GUID)];
    for (const eSection brand : kBrandSections) {
        addDefaults(
            brand,
            {KEY_SAVE_LOGIN_INFO, KEY_DEALER_SAVE_LOGIN_INFO, KEY_AUTO_LOGIN, KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK},
            "0");
        addDefaults(
            brand,
            {KEY_SAVED_ID, KEY_SAVED_PASSWORD, KEY_DEALER_SAVED_ID, KEY_DEALER_SAVED_PASSWORD, KEY_IS_ALLOW_TO_GUIDE},
            "");
    }
    mPath = getIniFilePath(region);
    load(mPath);
}

// Builds a store that asks the credential store for nothing: its secret keys hold only what the
// file itself contains.
INI INI::readOnly(const std::string& path)
{
    INI store(ReadOnlyTag{});
    store.addMainDefaults(false);
    store.mPath = path;
    // Never written: an unreadable file only leaves the defaults.
    store.mUnreadable.insert(path);
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        // A file that fails midway is dropped whole, so defaults are not mixed with half of its
        // settings.
        if (file.error() == QFileDevice::NoError) store.parse(data);
    }
    return store;
}

std::string INI::getIniFilePath(E_REGION_ID region)
{
    const std::string code = Region(static_cast<int>(region));
    const std::string path = FileUtils::appDataPath() + "/vtl_" + code + ".ini";
    __brdebug(LOG_INFO, "getIniFilePath", "[INI][FILE][PATH][REGION] regionId: %s, iniFilePath: %s", code.c_str(),
              path.c_str());
    return path;
}

void INI::load(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray data = opened ? file.readAll() : QByteArray();
    // A read error shows only after readAll(), so both opening and reading are judged here before
    // a single line is parsed.
    if (!opened || file.error() != QFileDevice::NoError) {
        __brdebug(LOG_INFO, "load", "[INI][KEY][VALUE][LOAD][OPEN][WARNING] %s openFile open Exception: %s",
                  path.c_str(), file.errorString().toUtf8().constData());
        // A missing file and an unreadable one must be told apart: the first is created, the
        // second is left alone. clearSecrets() runs before the write so that saveSecrets() already
        // knows the entries as empty and sends no further requests.
        if (!opened && !QFileInfo::exists(file.fileName())) {
            // First start: the file is made from the defaults, and no stale password survives.
            clearSecrets(path);
            write(mPath);
        } else {
            // The user's settings are still in there: never replace them with defaults.
            __brdebug(LOG_WARN, "load", "[INI][KEY][VALUE][LOAD][READ][ERROR] %s cannot be read and is left as it is",
                      path.c_str());
            // From here on write() refuses this path, while the secrets are still fetched so that
            // they can be used in this run.
            mUnreadable.insert(path);
            readSecrets(path);
        }
        return;
    }
    file.close();
    parse(data);
    // Must follow parse(), because only secrets that the file left empty are requested.
    readSecrets(path);
}

void INI::parse(const QByteArray& data)
{
    // Stays null before the first header and under an unknown one, so the lines there change
    // nothing.
    Table* current = nullptr;
    for (const QByteArray& rawLine : data.split('\n')) {
        const std::string line = rawLine.toStdString();
        if (line.empty()) continue;
        if (line[0] == '[' && line.find(']') != std::string::npos) {
            // The name ends at the first "]": in "[AB]x" that is index 3, so 2 characters are
            // taken, giving "AB".
            const std::string section = line.substr(1, line.find(']') - 1);
            __brdebug(LOG_DEBUG, "load", "[INI][SECTION] section: %s", section.c_str());
            const auto it = mSections.find(section);
            current = it == mSections.end() ? nullptr : &it->second;
            continue;
        }
        // Only the first "=" separates, so "K=a=b" gives the value "a=b"; this is why isStorable()
        // bans "=" in keys but not in values.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        // An empty value leaves the default as it is. write() relies on this for secrets, whose
        // lines have no value.
        if (value.empty()) continue;

        // Passwords and the saved user ids stay out of the log.
        const eKeyOfINI id = Key(key);
        // Covers the user ids as well as the secrets, so the name is broader than it reads: it
        // decides whether the value is logged.
        const bool password = Key(key).isSecret() || id == KEY_SAVED_ID || id == KEY_DEALER_SAVED_ID;
        if (password)
            __brdebug(LOG_DEBUG, "load", "[INI][KEY][VALUE] key: %s", key.c_str());
        else
            __brdebug(LOG_DEBUG, "load", "[INI][KEY][VALUE] key: %s, value: %s", key.c_str(), value.c_str());
        // A known key goes through toRead(), the counterpart of toWrite() in write(). A key that
        // is not known is accepted only when it is a region code, and its text is taken unchanged.
        if (current && current->count(key)) {
            if (password)
                __brdebug(LOG_DEBUG, "load", "[INI][KEY][VALUE] update key: %s", key.c_str());
            else
                __brdebug(LOG_DEBUG, "load", "[INI][KEY][VALUE] update key: %s, value: %s", key.c_str(), value.c_str());
            (*current)[key] = Value(value, Key(key)).toRead();
        } else if (current && Region::isDefinedRegion(key)) {
            (*current)[key] = value;
        }
    }
}

bool INI::write(const std::string& path)
{
    // Defaults and changes must not replace settings this store never saw.
    if (mUnreadable.count(path)) {
        __brdebug(LOG_WARN, "write", "[INI][KEY][VALUE][WRITE][ERROR] %s could not be read and is left as it is",
                  path.c_str());
        return false;
    }
    // Merges late arrivals first, so that saveSecrets() compares with what the credential store
    // really holds and does not write the same secret back.
    takeArrivedSecrets();
    saveSecrets(path);

    QByteArray text;
    for (const auto& [section, table] : mSections) {
        text += "[" + QByteArray::fromStdString(section) + "]\n";
        for (const auto& [key, value] : table) {
            // Checked again here because getTable() hands out a table that can be changed without
            // passing through setValue().
            if (!isStorable(section, key, value)) continue;
            // A secret becomes "K=" in the file; the next load sees no value and asks the
            // credential store for it.
            const std::string fileValue = Key(key).isSecret() ? std::string() : Value(value, Key(key)).toWrite();
            text += QByteArray::fromStdString(key) + "=" + QByteArray::fromStdString(fileValue) + "\n";
        }
    }

    // The old file stays whole until the new one is complete on disk.
    QSaveFile file(QString::fromStdString(path));
    // The file holds the user's account and choices: the user's alone.
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
        file.write(text) == text.size() && file.commit())
        return true;
    // Reached when one of the chained steps failed, a short write included. Without a commit
    // QSaveFile discards its temporary file, so the old file remains.
    __brdebug(LOG_INFO, "write", "[INI][KEY][VALUE][WRITE][OPEN]][ERROR] %s writeFile open Exception: %s", path.c_str(),
              file.errorString().toUtf8().constData());
    return false;
}

bool INI::submit()
{
    return write(mPath);
}

// Value reads and writes pass through here, which is how a secret that arrived in the background
// becomes visible.
INI::Table& INI::getTable(eSection section)
{
    takeArrivedSecrets();
    return mSections[Section(section)];
}

// Returns a copy. A secret whose answer has not arrived yet reads as empty text, without an error.
std::string INI::getValue(eKeyOfINI key, eSection section)
{
    const Table& table = getTable(section);
    const auto it = table.find(Key(key));
    if (it != table.end()) return it->second;
    __brdebug(LOG_ERROR, "getValue", "[INI][KEY][VALUE][ERROR] section %s has no key %s",
              static_cast<std::string>(Section(section)).c_str(), static_cast<std::string>(Key(key)).c_str());
    return std::string();
}

void INI::setValue(eKeyOfINI key, std::string value, eSection section, bool submit)
{
    Table& table = getTable(section);
    const std::string name = Key(key);
    const std::string sectionName = Section(section);
    const auto it = table.find(name);
    // Only keys with a default may be set by this overload; the one taking a string adds a new
    // key.
    if (it == table.end()) {
        __brdebug(LOG_ERROR, "setValue", "[INI][KEY][VALUE][ERROR] section %s has no key %s", sectionName.c_str(),
                  name.c_str());
        return;
    }
    // Tested before decided(), so that a rejected value does not cancel a secret still on its way.
    if (!isStorable(sectionName, name, value)) return;
    decided(sectionName, name);
    it->second = std::move(value);
    if (submit) write(mPath);
}

void INI::setValue(std::string key, std::string value, eSection section, bool submit)
{
    const std::string sectionName = Section(section);
    if (!isStorable(sectionName, key, value)) return;
    // Done before getTable() merges arrivals: an answer that has come in but was not yet taken is
    // no longer awaited, and is dropped in favour of the new value.
    decided(sectionName, key);
    getTable(section)[key] = std::move(value);
    if (submit) write(mPath);
}

// A key must stay one key and a value one line: no line feed, no "=" in the key, and no key
// that could read as a section header. Secrets do not go into the file.
bool INI::isStorable(const std::string& section, const std::string& key, const std::string& value) const
{
    // A key "a=b" would be read back as "a", and a value "x\nK=1" as a second setting. Secrets may
    // contain line feeds because their text is not written to the file.
    const bool storable = !key.empty() && key[0] != '[' && key.find_first_of("=\n") == std::string::npos &&
                          (value.find('\n') == std::string::npos || Key(key).isSecret());
    if (!storable)
        __brdebug(LOG_ERROR, "setValue", "[INI][KEY][VALUE][ERROR] section %s: key or value breaks the file format",
                  section.c_str());
    return storable;
}

// Only a first-run file with a line changes what the program knows: the file is removed once read,
// so stores made later in the run keep what it gave.
void INI::readFirstRunFile()
{
    QFile file(QString::fromStdString(FIRST_VTL_INI_PATH));
    // An empty file opens without an error but is at its end at once, which the log shows as "no
    // line". It is not removed in that case.
    if (!file.open(QIODevice::ReadOnly) || file.atEnd()) {
        const QString error = file.error() == QFileDevice::NoError ? "no line" : file.errorString();
        __brdebug(LOG_INFO, "INI", "[INI][OPEN][FIRST] first ini file open Exception: %s", error.toUtf8().constData());
        return;
    }
    std::string line = file.readLine().toStdString();
    if (file.error() != QFileDevice::NoError) {
        __brdebug(LOG_INFO, "INI", "[INI][OPEN][FIRST] first ini file open Exception: %s",
                  file.errorString().toUtf8().constData());
        return;
    }
    file.close();
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty()) {
        // Cleared first because sscanf leaves what it cannot read untouched: "1+0+1" sets all
        // three, while "1+1" leaves the third at 0.
        bBrandCheck[0] = bBrandCheck[1] = bBrandCheck[2] = 0;
        std::sscanf(line.c_str(), "%d+%d+%d", &bBrandCheck[0], &bBrandCheck[1], &bBrandCheck[2]);
        bFirstINI = 1;
    }
    // Also removed when its first line was blank. After a read error the function has already
    // returned, so the file stays for the next attempt.
    FileUtils::removeFile(FIRST_VTL_INI_PATH.c_str());
}

// ---- Saved passwords and the deeplink in the credential store

void INI::clearSecrets(const std::string& path)
{
    for (const auto& [section, table] : mSections)
        for (const auto& [key, value] : table) {
            if (!Key(key).isSecret()) continue;
            const std::string entry = secretEntry(path, section, key);
            CredentialStore::getInstance().remove(entry);
            // Records the entry as empty, so an empty secret in the table counts as already saved.
            mStoredSecrets[entry] = "";
        }
}

void INI::readSecrets(const std::string& path)
{
    for (auto& [section, table] : mSections)
        for (auto& [key, value] : table) {
            // A value read from the file is an old base64 one: it moves to the store at the next write.
            if (!Key(key).isSecret() || !value.empty()) continue;
            const std::string entry = secretEntry(path, section, key);
            // Remembers which table cell the answer belongs to; an entry missing from this map is
            // no longer wanted.
            mAwaited[entry] = {section, key};
            // The answer may come on the credential store's thread, so it captures mArrived
            // instead of `this` and leaves the tables to takeArrivedSecrets().
            CredentialStore::getInstance().read(entry,
                                                [arrived = mArrived, entry](CredentialStore::Secret const& secret) {
                                                    // The entry stays awaited and its content unknown,
                                                    // so a later write with an empty value leaves it
                                                    // alone. An entry that was not found does pass, as
                                                    // an empty value.
                                                    if (secret.status == CredentialStore::Status::Unavailable) return;
                                                    std::lock_guard<std::mutex> lock(arrived->lock);
                                                    arrived->values[entry] = secret.value;
                                                });
        }
}

void INI::takeArrivedSecrets()
{
    // The swap keeps the lock short: the merging below works on a private map while new answers
    // can still arrive.
    std::map<std::string, std::string> values;
    {
        std::lock_guard<std::mutex> lock(mArrived->lock);
        values.swap(mArrived->values);
    }
    for (auto& [entry, value] : values) {
        const auto awaited = mAwaited.find(entry);
        // The program set this key after the request was made, and its value wins over the older
        // one.
        if (awaited == mAwaited.end()) continue;
        mSections[awaited->second.first][awaited->second.second] = value;
        // Records what the store holds, for comparison in saveSecrets(). The move comes after the
        // table has taken its copy.
        mStoredSecrets[entry] = std::move(value);
        mAwaited.erase(awaited);
    }
}

// Called when the program sets a secret itself: it stops waiting for the stored one. The entry's
// content is then marked as unknown with nullopt, which equals no value, not even an empty one.
void INI::decided(const std::string& section, const std::string& key)
{
    if (!Key(key).isSecret()) return;
    const std::string entry = secretEntry(mPath, section, key);
    // The entry may hold an older value: it is replaced or removed at the next write.
    if (mAwaited.erase(entry)) mStoredSecrets.emplace(entry, std::nullopt);
}

void INI::saveSecrets(const std::string& path)
{
    for (const auto& [section, table] : mSections)
        for (const auto& [key, value] : table) {
            if (!Key(key).isSecret()) continue;
            const std::string entry = secretEntry(path, section, key);
            const auto known = mStoredSecrets.find(entry);
            // Known "a" with value "a" needs no request, while "a" with "b" is written. A nullopt
            // with an empty value passes both tests and leads to a removal.
            if (known != mStoredSecrets.end() && known->second == value) continue;
            // Never erase an entry that could not be read.
            if (value.empty() && known == mStoredSecrets.end()) continue;
            // Asked once: a store that fails is not asked again in this session anyway.
            mStoredSecrets[entry] = value;
            // Captures copies because it may run later on another thread, after the loop and its
            // references are gone. It logs the section and key but not the secret.
            const auto report = [path, section = section, key = key](CredentialStore::Secret const& result) {
                if (result.status != CredentialStore::Status::Ok)
                    __brdebug(LOG_WARN, "write", "[INI][CREDENTIAL][WARNING] %s [%s] %s not saved: no credential store",
                              path.c_str(), section.c_str(), key.c_str());
            };
            CredentialStore& store = CredentialStore::getInstance();
            // An emptied secret removes its entry instead of storing an empty one.
            if (value.empty())
                store.remove(entry, report);
            else
                store.write(entry, value, report);
        }
}
