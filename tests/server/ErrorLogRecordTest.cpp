/*
 * Checks how a single error-log record turns into text, without a store or a server. A record is
 * built from a kind number and a code, takes arguments through chained addArgument calls, and is
 * read back through typeString and paramsString. Each argument supplies its own line key, and the
 * account id comes out encrypted while the other tested values appear as given.
 */
#include "core/crypto/aesutils.h"
#include "server/errorlog/ErrorLog.h"
#include "support/TestKeys.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using namespace errorlog;

namespace {

TEST(ErrorLogRecordTest, TypeTextNamesTheKindAndCode)
{
    EXPECT_EQ(ErrorLog(0, 9).typeString(), "D:9");
    EXPECT_EQ(ErrorLog(1, 11).typeString(), "E:11");
    // Kind 0 gives D, while 5 gives E just as 1 does, so the letter does not depend on the kind
    // being exactly 1.
    EXPECT_EQ(ErrorLog(5, 2).typeString(), "E:2");
    EXPECT_EQ(ErrorLog(0, -3).typeString(), "D:-3");
    EXPECT_EQ(ErrorLog(0, 9).paramsString(), "");
}

TEST(ErrorLogRecordTest, ParametersKeepTheirOrderAndAreNotEscaped)
{
    ErrorLog record(1, 11);
    // The last value contains both separators and comes out unchanged: splitting the text at
    // commas would give four pieces for three parameters.
    record.addArgument(_ProcessState("3")).addArgument(_ErrorDetail("USB_COPY")).addArgument(_VolumnName("A,B:C"));
    EXPECT_EQ(record.paramsString(), "PS:3,ED:USB_COPY,VN:A,B:C");
}

// The key labels the value inside a log line, and for some kinds it differs from the name, as with
// carName and NAME. Keys are not unique: _DeviceName and _ProductName share NAME, _Brand and
// _MatchedBrand share BR.
struct KindCase {
    std::shared_ptr<IArgument> argument;
    const char* name;
    const char* key;
};

TEST(ErrorLogRecordTest, EveryKindHasItsNameAndLineKey)
{
    const KindCase cases[] = {
        {std::make_shared<_ProcessState>(""), "PS", "PS"},
        {std::make_shared<_ErrorDetail>(""), "ED", "ED"},
        {std::make_shared<_FilePath>(""), "FP", "FP"},
        {std::make_shared<_UserType>(""), "userType", "LT"},
        {std::make_shared<_Brand>(""), "brand", "BR"},
        {std::make_shared<_ClientID>(""), "clientId", "clientId"},
        {std::make_shared<_DeviceName>(""), "carName", "NAME"},
        {std::make_shared<_DeviceMCode>(""), "mcode", "mcode"},
        {std::make_shared<_NewSwVersion>(""), "newSwVer", "newSwVer"},
        {std::make_shared<_NewMapVersion>(""), "newMapVer", "newMapVer"},
        {std::make_shared<_DeeplinkDetail>(""), "DL", "DL"},
        {std::make_shared<_InfPath>(""), "downloadCode", "downloadCode"},
        {std::make_shared<_StorageType>(""), "ST", "ST"},
        {std::make_shared<_VolumnName>(""), "VN", "VN"},
        {std::make_shared<_OldSwVersion>(""), "oldSwVer", "SWV"},
        {std::make_shared<_OldMapVersion>(""), "oldMapVer", "oldMapVer"},
        {std::make_shared<_InfInformation>(""), "IF", "IF"},
        {std::make_shared<_LocalFileInformation>(""), "LF", "LF"},
        {std::make_shared<_UsbFormat>(""), "UF", "UF"},
        {std::make_shared<_UsbClusterSize>(""), "UCS", "UCS"},
        {std::make_shared<_ProductName>(""), "NAME", "NAME"},
        {std::make_shared<_MatchedBrand>(""), "brand", "BR"},
        {std::make_shared<_LastCode>(""), "lastCode", "lastCode"},
        {std::make_shared<_OsType>(""), "osType", "osType"},
        {std::make_shared<_OsVersion>(""), "osVer", "osVer"},
        {std::make_shared<_ClientVersion>(""), "clientVer", "clientVer"},
        {std::make_shared<_LocalTime>(""), "userLocalTime", "userLocalTime"},
        {std::make_shared<_Region>(""), "region", "region"},
        {std::make_shared<_UserID>(""), "userId", "ID"},
        {std::make_shared<_ErrorLogToSend>(""), "errorLog", "errorLog"},
        {std::make_shared<_Language>(""), "language", "language"},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(c.argument->name(), c.name);
        EXPECT_EQ(c.argument->key(), c.key) << c.name;
    }
}

TEST(ErrorLogRecordTest, UserIdIsRecordedOnlyInItsProtectedForm)
{
    testsupport::useMode2TestKey();
    ErrorLog record(1, 4);
    record.addArgument(_UserID("driver@example.test")).addArgument(_Brand("CV"));
    const std::string protectedId = aesutils::PlainText("driver@example.test").toEncrypt(aesutils::aes256Cbc);
    // If encryption failed on both sides, the comparison below would still hold with ID:,BR:CV.
    ASSERT_FALSE(protectedId.empty());
    EXPECT_EQ(record.paramsString(), "ID:" + protectedId + ",BR:CV");
    // Encryption applies to the text being built; the argument itself keeps the plain id.
    EXPECT_EQ(record.arguments.front()->value, "driver@example.test");
}

TEST(ErrorLogRecordTest, RecordOwnsCopiesAndMoves)
{
    static_assert(!std::is_copy_constructible_v<ErrorLog>);
    _DeviceName name("Unit 1");
    ErrorLog record(0, 13);
    record.addArgument(name);
    // The record holds its own copy, so this change must not reach it, and the move must carry
    // that copy along.
    name.value = "changed";
    ErrorLog moved(std::move(record));
    ASSERT_EQ(moved.arguments.size(), 1u);
    EXPECT_EQ(moved.paramsString(), "NAME:Unit 1");
}

} // namespace
