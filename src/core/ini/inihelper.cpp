/*
 * Converts between the enum ids of sections and keys and the texts used in an INI file, and
 * encodes saved logins on their way in and out. Two static maps are the source of these texts. A
 * Key resolves to the same id whether built from an id or from its text, and Value relies on that
 * to decide about encoding. An id or name missing from the maps ends as empty text or KEY_NONE
 * once asserts are compiled out.
 */
#include "core/ini/inihelper.h"

#include "core/crypto/aesutils.h"

#include <cassert>
#include <stdexcept>

namespace inihelper {

const std::map<eSection, std::string> Section::sSectionMap = {
    {SECTION_COMMON, "common"}, {SECTION_GUID, "GUID"}, {SECTION_LM, "LM"}, {SECTION_TV, "TV"}, {SECTION_CV, "CV"},
};

// Texts must stay unique, because the lookup from a name back to its id stops at the first match
// in id order.
const std::map<eKeyOfINI, std::string> Key::sKeyMap = {
    {KEY_FIRST_RUNNING, "FirstRunning"},
    {KEY_LAST_MODE, "LastMode"},
    {KEY_GUID, "GUID"},
    {KEY_SAVED_ID, "SavedID"},
    {KEY_SAVED_PASSWORD, "SavedPassword"},
    {KEY_DEALER_SAVED_ID, "DealerSavedID"},
    {KEY_DEALER_SAVED_PASSWORD, "DealerSavedPassword"},
    {KEY_DEALER_SAVE_LOGIN_INFO, "DealerSaveLoginInfo"},
    {KEY_REGION, "Region"},
    {KEY_BRAND, "Brand"},
    {KEY_PREVIOUS_LOGIN_BRAND, "PreviousLoginBrand"},
    {KEY_CURRENT_LANGUAGE, "CurrentLanguage"},
    {KEY_SAVE_LOGIN_INFO, "SaveLoginInfo"},
    {KEY_AUTO_LOGIN, "AutoLogin"},
    {KEY_IS_ALLOW_TO_GUIDE, "isAllowToGuide"},
    {KEY_STORAGE_FOLDER, "StorageFolder"},
    {KEY_TERMS_AGREE_CHECK, "TermsAgreeCheck"},
    {KEY_NAVI_SOFTWARE_LICENSE_CHECK, "NaviSoftwareLicenseCheck"},
    {KEY_CONSIGNMENT_AGREE_CHECK, "ConsignmentAgreeCheck"},
    {KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_LUMERIS, "NotificationSearchVersionRetryShowLumeris"},
    {KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_TEV, "NotificationSearchVersionRetryShowTev"},
    {KEY_NOTIFICATION_SEARCH_VERSION_RETRY_SHOW_CORVANE, "NotificationSearchVersionRetryShowCorvane"},
    {KEY_SD_CARD_ALLOW_INFO, "SDCardAllowInfo"},
    {KEY_INSTALL_PATH, "InstallPath"},
    {KEY_VOLUME_NAME, "VolumeName"},
    {KEY_VOLUME_PATH, "VolumePath"},
    {KEY_VOLUME_LABEL, "VolumeLabel"},
    {KEY_SUB_REGION_CODE, "SubRegionCode"},
    {KEY_TOTAL_SIZE, "TotalSize"},
    {KEY_FREE_SIZE, "FreeSize"},
    {KEY_READ_ONLY, "ReadOnly"},
    {KEY_INSTALLER_TEMP_PATH, "InstallerTempPath"},
    {KEY_NAVI_SOFTWARE_LICENSE_BRAND_CHECK, "NaviSoftwareLicenseBrandCheck"},
    {KEY_DEEP_LINK, "DeepLink"},
    {KEY_UNSUPPORTED_REGIONS, "UnsupportedRegions"},
};

Section::Section(eSection section) : mSection(section)
{
    // Checked only in builds with asserts; with NDEBUG an unlisted section converts to empty text.
    assert(sSectionMap.find(mSection) != sSectionMap.end());
}

Section::operator std::string() const
{
    const auto it = sSectionMap.find(mSection);
    return it == sSectionMap.end() ? std::string() : it->second;
}

Key::Key(eKeyOfINI key) : mKey(key)
{
    assert(sKeyMap.find(key) != sKeyMap.end());
}

Key::Key(std::string name) : mKey(KEY_NONE), mName(std::move(name)) {}

Key::operator std::string() const
{
    if (!mName.empty()) return mName;
    const auto it = sKeyMap.find(mKey);
    return it == sKeyMap.end() ? std::string() : it->second;
}

Key::operator eKeyOfINI() const
{
    if (mKey != KEY_NONE) return mKey;
    // The match is exact and case-sensitive: Key("SavedPassword") starts with KEY_NONE and finds
    // id 5 here, while "savedpassword" finds nothing.
    for (const auto& [id, text] : sKeyMap)
        if (text == mName) return id;
    return KEY_NONE;
}

bool Key::isSecret() const
{
    // Resolving first makes a key built from text as secret as one built from its id.
    const eKeyOfINI id = *this;
    return id == KEY_SAVED_PASSWORD || id == KEY_DEALER_SAVED_PASSWORD || id == KEY_DEEP_LINK;
}

Value::Value(std::string value, Key key) : mText(std::move(value)), mKey(std::move(key)), mEncoded(false)
{
    // Done in the body since mKey must exist before it can be resolved. Empty text stays
    // unencoded, so it is written as empty text. DeepLink counts as secret but is not encoded
    // here.
    const eKeyOfINI id = mKey;
    mEncoded = !mText.empty() && (id == KEY_SAVED_ID || id == KEY_SAVED_PASSWORD || id == KEY_DEALER_SAVED_ID ||
                                  id == KEY_DEALER_SAVED_PASSWORD);
}

std::string Value::toRead() const
{
    if (!mEncoded) return mText;
    try {
        return aesutils::EncryptedText(mText, aesutils::base64Only).toDecrypt();
    } catch (const std::runtime_error&) {
        // A std::runtime_error means the text was not in encoded form, so it is used as it stands;
        // other exceptions leave the method.
        return mText;
    }
}

std::string Value::toWrite() const
{
    if (!mEncoded) return mText;
    return aesutils::PlainText(mText).toEncrypt(aesutils::base64Only);
}

} // namespace inihelper
