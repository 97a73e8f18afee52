#pragma once

#include <map>
#include <string>

namespace inihelper {

// Sections of the INI store; the brand sections follow the brand numbering (brand + 2).
enum eSection {
    SECTION_COMMON = 0,
    SECTION_GUID = 1,
    SECTION_LM = 2,
    SECTION_TV = 3,
    SECTION_CV = 4,
};

// Keys of the INI store; 0 means that a Key has no id.
enum eKeyOfINI {
    KEY_NONE = 0,
    KEY_FIRST_RUNNING = 1,
    KEY_LAST_MODE = 2,
    KEY_GUID = 3,
    KEY_SAVED_ID = 4,
    KEY_SAVED_PASSWORD = 5,
    KEY_DEALER_SAVED_ID = 6,
    KEY_DEALER_SAVED_PASSWORD = 7,
    KEY_DEALER_SAVE_LOGIN_INFO = 8,
    KEY_REGION = 9,
    KEY_BRAND = 10,
    KEY_PREVIOUS_LOGIN_BRAND = 11,
    KEY_CURRENT_LANGUAGE = 12,
    KEY_SAVE_LOGIN_INFO = 13,
    KEY_AUTO_LOGIN = 14,
    KEY_IS_ALLOW_TO_GUIDE = 15,
    KEY_STORAGE_FOLDER = 16,
    KEY_TERMS_AGREE_CHECK = 17,
    KEY_NAVI_SOFTWARE_LICENSE_CHECK = 18,
    KEY_CONSIGNMENT_AGREE_CHECK = 19,
    KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_LUMERIS = 20,
    KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_TEV = 21,
    KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_CORVANE = 22,
    KEY_SD_CARD_ALLOW_INFO = 23,
    KEY_INSTALL_PATH = 24,
    KEY_VOLUME_NAME = 25,
    KEY_VOLUME_PATH = 26,
    KEY_VOLUME_LABEL = 27,
    KEY_SUB_REGION_CODE = 28,
    KEY_TOTAL_SIZE = 29,
    KEY_FREE_SIZE = 30,
    KEY_READ_ONLY = 31,
    KEY_INSTALLER_TEMP_PATH = 32,
    KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK = 33,
    KEY_DEEP_LINK = 34,
    KEY_UNSUPPORTED_REGIONS = 35,
};

// A section and its text; the section must be one of the five.
class Section {
public:
    static const std::map<eSection, std::string> sSectionMap;

    Section(eSection section);
    operator std::string() const;

    eSection mSection;
};

// A key, by id or by text.
class Key {
public:
    static const std::map<eKeyOfINI, std::string> sKeyMap;

    // The id must be one of the 35.
    Key(eKeyOfINI key);
    Key(std::string name);
    // The name when there is one, else the text of the id.
    operator std::string() const;
    // The id, or the id whose text is the name; KEY_NONE for an unknown name.
    operator eKeyOfINI() const;

    // SavedPassword, DealerSavedPassword or DeepLink (a link carries the account's e-mail and
    // password): kept in the credential store, not in the file.
    bool isSecret() const;

    eKeyOfINI mKey;
    std::string mName;
};

// One value on its way between memory and a file: the saved user ids and passwords are
// base64-encoded in the file.
class Value {
public:
    Value(std::string value, Key key);

    // The value as read from a file: decoded when encoded, unchanged when it does not decode.
    std::string toRead() const;
    // The value as it goes into a file.
    std::string toWrite() const;

    std::string mText;
    Key mKey;
    bool mEncoded;
};

} // namespace inihelper
