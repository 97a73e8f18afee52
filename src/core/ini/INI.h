#pragma once

#include "core/ini/inihelper.h"
#include "core/region/Region.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

class QByteArray;

// One INI file of the user's settings held in memory: a table of text values per section.
// The main store "vtl.ini" and the per-region stores "vtl_<code>.ini" live in the
// application-data folder. The saved passwords go to the system's credential store, never
// into the file; the store is never waited for, so a saved password shows once its read has
// come back. Files are replaced whole through a temporary file, readable by the user alone. Not
// thread-safe: the owner keeps calls on one object from overlapping.
class INI {
public:
    using Table = std::map<std::string, std::string>;

    // Set by initPaths() from the application-data folder (the main store calls it on first use).
    static std::string VTL_INI_PATH;
    static std::string FIRST_VTL_INI_PATH;
    // 1 after the first-run file gave a line; the three numbers are for "LM", "TV", "CV".
    static int bFirstINI;
    static int bBrandCheck[3];

    static void initPaths();

    // Main store: defaults, "vtl.ini", then the first-run file "_vtl.ini".
    INI();
    // Region store: defaults, then "vtl_<code>.ini".
    explicit INI(E_REGION_ID region);

    // The main store's values as `path` holds them over the defaults, read without any change:
    // no file is made or written, the first-run file stays, the credential store is not asked,
    // and the download folder's default is left empty (it would make the folder).
    static INI readOnly(const std::string& path);

    static std::string getIniFilePath(E_REGION_ID region);

    // Merges the file into the tables. A missing file is created with the tables as they are;
    // a file that cannot be read is reported and left as it is, also by later writes.
    void load(const std::string& path);
    // Replaces the file with all tables; false (the file as it was) when it cannot be written.
    bool write(const std::string& path);
    bool submit();

    Table& getTable(inihelper::eSection section);
    // Only keys that the section's table holds; others are logged and give the empty text.
    std::string getValue(inihelper::eKeyOfINI key, inihelper::eSection section);
    // Only keys that the section's table holds; others are logged and ignored.
    void setValue(inihelper::eKeyOfINI key, std::string value, inihelper::eSection section, bool submit);
    // Adds the key when the section lacks it. Texts that would break the file format are refused.
    void setValue(std::string key, std::string value, inihelper::eSection section, bool submit);

private:
    struct ReadOnlyTag {};
    explicit INI(ReadOnlyTag) {}
    void addMainDefaults(bool withDownloadFolder);
    // Takes the values of the file's lines into the sections the store has.
    void parse(const QByteArray& data);
    void addDefaults(inihelper::eSection section, std::initializer_list<inihelper::eKeyOfINI> keys,
                     const std::string& value);
    void readFirstRunFile();
    // The credential store is asked without waiting: reads fill their keys when their answers
    // are taken (at the next use of the store), writes and removals only report failures.
    void clearSecrets(const std::string& path);
    void readSecrets(const std::string& path);
    void saveSecrets(const std::string& path);
    void takeArrivedSecrets();
    // A secret key set by the owner: a read still under way no longer fills it.
    void decided(const std::string& section, const std::string& key);
    bool isStorable(const std::string& section, const std::string& key, const std::string& value) const;

    std::string mPath;
    std::map<std::string, Table> mSections;
    // Files that exist but could not be read: never written.
    std::set<std::string> mUnreadable;
    // What the credential store holds, by entry name, as far as this store knows it; no value
    // when an entry may exist but was never read.
    std::map<std::string, std::optional<std::string>> mStoredSecrets;
    // Answers of the store's reads not taken yet, by entry; filled on the store's thread.
    struct ArrivedSecrets {
        std::mutex lock;
        std::map<std::string, std::string> values;
    };
    std::shared_ptr<ArrivedSecrets> mArrived = std::make_shared<ArrivedSecrets>();
    // Entries whose read is under way, with the section and key their answer fills.
    std::map<std::string, std::pair<std::string, std::string>> mAwaited;
};
