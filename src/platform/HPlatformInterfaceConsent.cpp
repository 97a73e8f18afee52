// The privacy-consent record of the facade: the current terms versions, the record of what was
// answered in "installch.ini", and the check that decides whether the answers are sent.
#include "core/file/FilePtr.h"
#include "core/file/FileUtils.h"
#include "core/log/Log.h"
#include "domain/ApplicationContext.h"
#include "platform/HPlatformInterface.h"
#include "server/AuthenticationService.h"
#include "server/IResponse.h"
#include "server/TermsVersions.h"

#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kHandled = 1;
constexpr int kNotHandled = -1;
constexpr size_t kMaxFileBytes = 2048;
// This splits the file into groups, one per recorded answer; the fields inside a group are split
// by a single bar.
const char kGroupSeparator[] = "#!#";

using Group = std::vector<std::string>;

std::string recordFilePath()
{
    return FileUtils::appDataPath() + "/installch.ini";
}

// The file's text: at most its first 2048 bytes, up to the first NUL.
std::string readRecordFile(const std::string& path)
{
    FilePtr file(std::fopen(path.c_str(), "rb"));
    // A file that cannot be opened gives the same empty text as an empty file, so callers see one
    // group with one empty field.
    if (!file) return {};
    char buffer[kMaxFileBytes];
    const size_t length = std::fread(buffer, 1, sizeof buffer, file.get());
    std::string text(buffer, length);
    // Without a NUL, find returns npos and substr keeps the whole text.
    return text.substr(0, text.find('\0'));
}

// Replaces the file whole through a temporary file, so a crash leaves the old record or the new.
bool writeRecordFile(const std::string& path, const std::string& text)
{
    // Until commit succeeds the old record stays in place; leaving early on a failed open or a
    // short write drops only the temporary file.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Token splitting: an empty text is one empty token; an empty token after the last separator does not count.
std::vector<std::string> tokens(const std::string& text, const std::string& pattern)
{
    // This makes an empty record one group of one empty field rather than no group, so the
    // field-count checks notice it.
    if (text.empty()) return {std::string()};
    return IResponse::split(text, pattern);
}

// The result is indexed by group, then by field: "2|3|1.5|Y|Y|N#!#1|3|1.0|Y|N|N" gives two groups
// of six fields. The bar is escaped here because split takes a pattern, while joining uses it
// plain.
std::vector<Group> groupsOf(const std::string& text)
{
    std::vector<Group> groups;
    for (const std::string& group : tokens(text, kGroupSeparator))
        groups.push_back(tokens(group, "\\|"));
    return groups;
}

// The separator goes only between parts, so an empty part keeps its place: "a", "" and "b" joined
// with a bar give "a||b".
std::string joined(const std::vector<std::string>& parts, const std::string& separator)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i ? separator : std::string()) + parts[i];
    return text;
}

// Fixes the six-field layout that the readers index: region 0, brand 1, version 2, a constant "Y"
// 3, terms 4, consignment 5. For example, region 2, brand 3, version "1.5", terms "Y" and
// consignment "N" give "2|3|1.5|Y|Y|N". Adding or moving a field means changing the size checks
// and indexes too.
std::string record(int region, int brand, const std::string& version, const std::string& terms,
                   const std::string& consignment)
{
    return joined({std::to_string(region), std::to_string(brand), version, "Y", terms, consignment}, "|");
}

// Versions compare as decimal numbers, not part by part: "1.10" equals "1.1" and is below "1.9".
// Text that does not start with a number, including an empty one, gives 0.
float versionNumber(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}

} // namespace

std::string HPlatformInterface::getNowTermsVersion(E_REGION_ID region, int brand)
{
    return currentTermsVersion(region, brand);
}

void HPlatformInterface::setNowThisVersionRepatch()
{
    std::lock_guard<std::mutex> lock(mConsentLock);
    const std::string path = recordFilePath();
    if (!FileUtils::fileExists(path.c_str())) return;
    std::vector<std::string> parts;
    bool upgraded = false;
    for (Group group : groupsOf(readRecordFile(path))) {
        // Five fields mark the older layout, which had no brand. Inserting at position 1 turns
        // "2|1.0|Y|Y|N" into "2|3|1.0|Y|Y|N", so version and answers move to the indexes the other
        // methods read.
        if (group.size() == 5) {
            group.insert(group.begin() + 1, "3");
            upgraded = true;
        }
        parts.push_back(group.size() == 6 ? joined(group, "|") : std::string());
    }
    // A file with no five-field group is not rewritten, so calling this again after an upgrade
    // changes nothing.
    if (!upgraded) return;
    __brdebug(LOG_DEBUG, "setNowThisVersionRepatch",
              "[VTL_008][PRIVACY][CHK_PRIVATEV2] CHK_PRIVATEV2 New version repatch");
    writeRecordFile(path, joined(parts, kGroupSeparator));
}

bool HPlatformInterface::isEqualTermsVersion(E_REGION_ID region, Brand brand)
{
    std::lock_guard<std::mutex> lock(mConsentLock);
    return compareTermsVersion(region, brand, false, "[VTL_008][PRIVACY][EQUAL][CHK_PRIVATEV2]");
}

bool HPlatformInterface::isInstallIniEqualTermsVersion(E_REGION_ID region, Brand brand)
{
    std::lock_guard<std::mutex> lock(mConsentLock);
    return compareTermsVersion(region, brand, true, "[VTL_008][PRIVACY][INSTALL][TERMS][CHK_PRIVATEV2]");
}

// The caller must hold mConsentLock; the mutex is not recursive, so locking here as well would
// deadlock. The first group that matches and is not newer than the current version decides the
// result.
bool HPlatformInterface::compareTermsVersion(E_REGION_ID region, int brand, bool damagedAnswer, const char* tag)
{
    const char* function = damagedAnswer ? "isInstallIniEqualTermsVersion" : "isEqualTermsVersion";
    const float current = versionNumber(getNowTermsVersion(region, brand));
    const std::string path = recordFilePath();
    // With no record there is no outdated answer, so the versions count as equal; needForSend
    // tests for the file itself to recognise a first answer.
    if (!FileUtils::fileExists(path.c_str())) return true;
    for (const Group& group : groupsOf(readRecordFile(path))) {
        // Groups are checked only as the loop reaches them, so a malformed one behind the deciding
        // group is not noticed here. Reaching one deletes the whole file, including its
        // well-formed groups.
        if (group.size() != 6) {
            __brdebug(LOG_ERROR, function, "%s[ERROR] %s resStr size error: %d != 6", tag, path.c_str(),
                      static_cast<int>(group.size()));
            FileUtils::removeFile(path.c_str());
            return damagedAnswer;
        }
        if (std::atoi(group[0].c_str()) != region) continue;
        const int recordBrand = std::atoi(group[1].c_str());
        // In Korea Lumeris and Corvane share their records; elsewhere the brand is not compared.
        const bool koreanShared =
            (recordBrand == BRAND_LM || recordBrand == BRAND_CV) && (brand == BRAND_LM || brand == BRAND_CV);
        // Outside Korea the region alone is enough. In Korea the brands must be equal or both
        // belong to the shared pair, and a recorded brand of -1 matches any brand.
        const bool brandMatch = region != REGION_KR || koreanShared || recordBrand == brand || recordBrand == -1;
        __brdebug(LOG_DEBUG, function,
                  damagedAnswer
                      ? "%s[BRAND][VER] _tbrandId = %d, eBrand = %s, bBrandMatch = %d, OldVer = %s, CurVer = %f"
                      : "%s _tbrandId = %d, eBrand = %s, bBrandMatch = %d, OldVer = %s, CurVer = %f",
                  damagedAnswer ? "[VTL_008][PRIVACY][CHK_PRIVATEV2]" : tag, recordBrand,
                  static_cast<std::string>(Brand(brand)).c_str(), brandMatch ? 1 : 0, group[2].c_str(),
                  static_cast<double>(current));
        if (!brandMatch) continue;
        const float answered = versionNumber(group[2]);
        // A newer answer is passed over and the search goes on. With current version 2.0, a
        // recorded 3.0 is skipped, 2.0 answers true and 1.0 answers false.
        if (answered > current) continue;
        return answered == current;
    }
    // No group decided, because none matched or those that did were newer; this counts as equal,
    // like a missing file.
    return true;
}

void HPlatformInterface::getChkPrivateOpt(bool& pending, bool& a, bool& b, bool& c)
{
    std::lock_guard<std::mutex> lock(mConsentLock);
    pending = mPendingConsent;
    a = mPendingTerms;
    b = mPendingConsignment;
    c = mPendingFourth;
}

// Setting pending to true makes the next replay run the check with these values; false drops a
// waiting check.
void HPlatformInterface::setChkPrivateOpt(bool pending, bool a, bool b, bool c)
{
    std::lock_guard<std::mutex> lock(mConsentLock);
    mPendingConsent = pending;
    mPendingTerms = a;
    mPendingConsignment = b;
    mPendingFourth = c;
}

// Holds the lock for the whole check, so the reading, rewriting and sending of one check cannot
// interleave with another.
int HPlatformInterface::chkPrivateV2_NeedForSend(bool fromScreen, bool collect, bool outsource, bool fourth)
{
    std::lock_guard<std::mutex> lock(mConsentLock);
    return needForSend(fromScreen, collect, outsource, fourth);
}

void HPlatformInterface::replayPendingConsentCheck()
{
    std::lock_guard<std::mutex> lock(mConsentLock);
    if (!mPendingConsent) return;
    // A GUID for another region leaves the check waiting; it is not replayed again for this
    // region, so a server that never answers with this region's GUID cannot loop the requests.
    const std::string region = ApplicationContext::getInstance()->getRegion();
    // insert reports false when the region is already in the set. The check stays pending in that
    // case, so a GUID for a region not yet replayed can still run it.
    if (!mReplayedRegions.insert(region).second) {
        __brdebug(LOG_INFO, "replayPendingConsentCheck",
                  "[VTL_008][PRIVACY][CHK_PRIVATEV2] postponed check already replayed for region %s", region.c_str());
        return;
    }
    // Passing false for fromScreen makes the check use the postponed answers instead of what the
    // screens hold by now.
    needForSend(false, mPendingTerms, mPendingConsignment, mPendingFourth);
}

void HPlatformInterface::sendConsent(bool terms, bool consignment)
{
    mAuthentication.call(
        [&](AuthenticationService& service) { service.requestToSendConsentOfUser(terms, consignment); });
}

// The caller must hold mConsentLock. The steps are: postpone without a GUID, settle the answers,
// compare versions, then write and send only if the record has to change.
int HPlatformInterface::needForSend(bool fromScreen, bool collect, bool outsource, bool fourth)
{
    const char* function = "chkPrivateV2_NeedForSend";
    ApplicationContext* context = ApplicationContext::getInstance();
    if (context->getGUID().empty()) {
        mPendingConsent = true;
        mPendingTerms = collect;
        mPendingConsignment = outsource;
        mPendingFourth = fourth;
        mAuthentication.call([](AuthenticationService& service) { service.requestGuid(); });
        return kNotHandled;
    }
    // A GUID is present, so this check gets decided now; leaving the flag set would let a later
    // GUID reply replay it.
    mPendingConsent = mPendingTerms = mPendingConsignment = mPendingFourth = false;

    const RequestContext screens = requestContext();
    // Only the answers depend on fromScreen; the brand below comes from the screens in both cases.
    if (fromScreen) {
        collect = screens.termsAgreed;
        outsource = screens.consignmentAgreed;
    }
    const std::string terms = collect ? "Y" : "N";
    const std::string consignment = outsource ? "Y" : "N";
    const E_REGION_ID region = context->getRegion();
    const int brand = static_cast<int>(screens.brand);
    const std::string version = getNowTermsVersion(region, brand);
    // This must run before the file test below, because it may delete a damaged record, and the
    // check then continues as a first answer.
    const bool current = compareTermsVersion(region, brand, false, "[VTL_008][PRIVACY][EQUAL][CHK_PRIVATEV2]");
    const std::string newRecord = record(region, brand, version, terms, consignment);

    const std::string path = recordFilePath();
    if (!FileUtils::fileExists(path.c_str())) {
        writeRecordFile(path, newRecord);
        __brdebug(LOG_DEBUG, function, "[VTL_008][PRIVACY][EQUAL][CHK_PRIVATEV2] _ver Record = %s", newRecord.c_str());
        __brdebug(LOG_INFO, function, "[VTL_008][PRIVACY][EQUAL][CHK_PRIVATEV2] CHK_PRIVATEV2 First...%s",
                  newRecord.c_str());
        sendConsent(collect, outsource);
        return kHandled;
    }

    const std::string oldText = readRecordFile(path);
    std::vector<Group> groups = groupsOf(oldText);
    // The comparison may have stopped before reaching a broken group, so the fields used below are
    // checked here. Returning now leaves the file unchanged and sends nothing.
    for (const Group& group : groups)
        if (group.size() < 2) {
            __brdebug(LOG_ERROR, function, "[VTL_008][PRIVACY][EQUAL][CHK_PRIVATEV2][ERROR] resStr size error %d",
                      static_cast<int>(group.size()));
            return kNotHandled;
        }

    // Stricter than compareTermsVersion: the brand must be the same in every region, and the
    // version must match as text, so "1.0" and "1.00" are different here.
    auto isThisRequest = [&](const Group& group) {
        return group.size() == 6 && std::atoi(group[0].c_str()) == region && std::atoi(group[1].c_str()) == brand &&
               group[2] == version;
    };
    bool found = false, changed = false;
    // The answers sent are the ones the record keeps.
    bool sentTerms = collect, sentConsignment = outsource;
    for (const Group& group : groups)
        if (isThisRequest(group)) {
            // If several groups match, the first one supplies the recorded answers to send.
            if (!found) {
                sentTerms = group[4] == "Y";
                sentConsignment = group[5] == "Y";
            }
            found = true;
            // Only in Korea do different answers for the same version replace the recorded ones.
            // Elsewhere a recorded "Y" stays, and is what gets sent, even if this call brings "N".
            if (region == REGION_KR && (group[4] != terms || group[5] != consignment)) changed = true;
        }
    if (!found || changed) {
        sentTerms = collect;
        sentConsignment = outsource;
    }

    std::string newText;
    if (!found) {
        // The new group goes in front, so later comparisons meet it before older groups of the
        // same region. The old text follows unchanged as history.
        newText = newRecord + kGroupSeparator + oldText;
    } else if (changed || !current) {
        // This also runs when the answers are unchanged but an older group of the region comes
        // first. With current version 2.0 and groups for 1.0 then 2.0, the comparison stops at 1.0
        // and answers false, so the record is written and its answers are sent again.
        std::vector<std::string> parts;
        for (const Group& group : groups) {
            if (!isThisRequest(group)) {
                parts.push_back(joined(group, "|"));
                continue;
            }
            // Changed answers overwrite each matching group; otherwise every group keeps its own
            // answers and only its fourth field is set to "Y".
            const std::string rewritten = changed ? newRecord : record(region, brand, version, group[4], group[5]);
            __brdebug(LOG_DEBUG, function,
                      changed ? "[VTL_008][PRIVACY][EQUAL][CHK_PRIVATEV2] ._ver Record = %s"
                              : "[VTL_008][PRIVACY][EQUAL][CHK_PRIVATEV2] _ver Record = %s",
                      rewritten.c_str());
            parts.push_back(rewritten);
        }
        newText = joined(parts, kGroupSeparator);
    }
    // An empty text means the request is already recorded, unchanged and current, so nothing is
    // written or sent, yet the check still counts as decided.
    if (!newText.empty()) {
        writeRecordFile(path, newText);
        __brdebug(LOG_INFO, function, "[VTL_008][PRIVACY][EQUAL][CHK_PRIVATEV2] CHK_PRIVATEV2 %s...", newText.c_str());
        sendConsent(sentTerms, sentConsignment);
    }
    return kHandled;
}
