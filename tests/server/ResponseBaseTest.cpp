/*
 * Checks how reply text becomes values, without any server: the replyjson helpers,
 * IResponse::split, a small reply class and the VehicleInfo record. Text goes through parse into a
 * Document, nestedMember steps down to an inner one, and memberText or memberString reads the
 * value. The helpers report a wrong type by throwing, and ProbeResponse shows how parseGuarded
 * turns that into a result code.
 */
#include "server/IResponse.h"
#include "server/ReplyJson.h"
#include "domain/VehicleInfo.h"
#include "support/LogReader.h"

#include <gtest/gtest.h>

namespace {

using replyjson::Json;

struct TextCase {
    const char* json;
    const char* expected;
};

class MemberTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(MemberTextTest, IsCompactJsonWithoutQuotes)
{
    const Json object = Json::parse(std::string(R"({"v":)") + GetParam().json + "}");
    EXPECT_EQ(replyjson::memberText(object, "v"), GetParam().expected);
}

// Quote characters are removed from the compact JSON text, but escapes stay: the string a"b is
// written "a\"b" and comes out as a\b, with its backslash. Text such as "0012" keeps its zeros.
INSTANTIATE_TEST_SUITE_P(Values, MemberTextTest,
                         ::testing::Values(TextCase{R"("abc")", "abc"}, TextCase{R"("0012")", "0012"},
                                           TextCase{"12", "12"}, TextCase{"-1.5", "-1.5"}, TextCase{"true", "true"},
                                           TextCase{"null", "null"}, TextCase{R"("a\"b")", R"(a\b)"},
                                           TextCase{R"("a\\b\n")", R"(a\\b\n)"}, TextCase{R"("")", ""},
                                           TextCase{R"({"k":"x","n":1})", "{k:x,n:1}"}, TextCase{R"(["x",2])", "[x,2]"},
                                           TextCase{R"("한")", "한"}));

TEST(ReplyJsonTest, MissingMemberReadsAsNullText)
{
    // In this reading a missing member, a null object and a JSON null all look the same as the
    // string "null".
    EXPECT_EQ(replyjson::memberText(Json::object(), "v"), "null");
    EXPECT_EQ(replyjson::memberText(Json(), "v"), "null");
}

TEST(ReplyJsonTest, MemberStringKeepsContentAndRefusesOtherTypes)
{
    const Json object = Json::parse(R"({"s":"say \"hi\"","n":5,"z":null})");
    EXPECT_EQ(replyjson::memberString(object, "s"), "say \"hi\"");
    // Unlike memberText, memberString does not convert: a number, a null and a missing member are
    // all errors.
    EXPECT_THROW(replyjson::memberString(object, "n"), replyjson::ReplyTypeError);
    EXPECT_THROW(replyjson::memberString(object, "z"), replyjson::ReplyTypeError);
    EXPECT_THROW(replyjson::memberString(object, "missing"), replyjson::ReplyTypeError);
}

TEST(ReplyJsonTest, MemberOfAValueThatIsNoObjectIsATypeError)
{
    // Asking a non-object for a member throws, whereas a name that an object lacks gives a null
    // value.
    for (const char* text : {"[1,2]", "\"data\"", "7", "true"})
        EXPECT_THROW(replyjson::member(Json::parse(text), "data"), replyjson::ReplyTypeError) << text;
}

TEST(ReplyJsonTest, DocumentsTellParseFailureAndNull)
{
    EXPECT_FALSE(replyjson::parse("not json").parsed);
    EXPECT_FALSE(replyjson::parse("").parsed);
    EXPECT_FALSE(replyjson::parse("{\"a\":\"\xff\"}").parsed);
    // The text null parses successfully into a null value, so a caller has to look at both parsed
    // and isNull().
    EXPECT_TRUE(replyjson::parse("null").parsed);
    EXPECT_TRUE(replyjson::parse("null").isNull());

    const Json root = Json::parse(R"({"data":{"guid":"KR1"},"list":[{"a":1}]})");
    const replyjson::Document data = replyjson::nestedMember(root, "data");
    ASSERT_TRUE(data.parsed);
    EXPECT_EQ(replyjson::memberText(data.value, "guid"), "KR1");
    EXPECT_TRUE(replyjson::nestedMember(root, "missing").isNull());
    EXPECT_EQ(replyjson::nested(root["list"][0]).value, Json::parse(R"({"a":1})"));
}

TEST(ReplyJsonTest, NestingDeeperThanTheLimitIsNoDocument)
{
    // Brackets nested exactly to the limit still parse, and one level more gives an unparsed
    // Document instead of an exception. The 20000 levels sit inside data, so depth below an object
    // counts too.
    const auto nestedArrays = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(replyjson::parse(nestedArrays(replyjson::kMaxDepth)).parsed);
    EXPECT_FALSE(replyjson::parse(nestedArrays(replyjson::kMaxDepth + 1)).parsed);
    EXPECT_FALSE(replyjson::parse(R"({"data":)" + nestedArrays(20000) + "}").parsed);
    EXPECT_TRUE(replyjson::parse(R"({"a":[1,{"b":[]}],"c":{}})").parsed);
}

TEST(ReplyJsonTest, MembersAndElementsAreReadInPlace)
{
    const Json root = Json::parse(R"({"data":{"list":[{"a":1},2]}})");
    const Json& data = replyjson::member(root, "data");
    // Equal addresses show that nothing is copied. The references, and the wrappers in items, are
    // valid as long as root lives and is not changed.
    EXPECT_EQ(&data, &root["data"]);
    const auto items = replyjson::elements(replyjson::member(data, "list"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(&items[0].get(), &root["data"]["list"][0]);
    EXPECT_TRUE(replyjson::member(data, "missing").is_null());
}

struct SplitCase {
    const char* text;
    const char* pattern;
    std::vector<std::string> pieces;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesThePiecesBetweenMatches)
{
    EXPECT_EQ(IResponse::split(GetParam().text, GetParam().pattern), GetParam().pieces);
}

// The pattern is a regular expression, hence the escaped bar. Empty pieces at the start and in the
// middle are kept, and one at the end is dropped: a|b||c gives four pieces, a| gives one, and an
// empty text gives none.
INSTANTIATE_TEST_SUITE_P(Texts, SplitTest,
                         ::testing::Values(SplitCase{"a|b||c", "\\|", {"a", "b", "", "c"}},
                                           SplitCase{"a|", "\\|", {"a"}}, SplitCase{"|a", "\\|", {"", "a"}},
                                           SplitCase{"", "\\|", {}}, SplitCase{"abc", "\\|", {"abc"}},
                                           SplitCase{"x,,y", ",", {"x", "", "y"}},
                                           SplitCase{"a1b22c", "[0-9]+", {"a", "b", "c"}}));

// A reply class of the shape the real ones have: reads data.guid as a string.
class ProbeResponse : public IResponse {
public:
    explicit ProbeResponse(const std::string& body) : IResponse(AuthenticationConstants::guid)
    {
        // A refusal comes about in two ways: unparsed or null parts return early with
        // networkError, and a wrong type throws out of the lambda into parseGuarded. With
        // {"data":{"guid":5}} memberString throws, the code becomes 905 and guid stays empty.
        parseGuarded("ProbeResponse", [&] {
            const replyjson::Document root = replyjson::parse(body);
            if (!root.parsed || root.isNull()) {
                resultCode = AuthenticationConstants::Errors::networkError;
                return;
            }
            const replyjson::Document data = replyjson::nestedMember(root.value, "data");
            if (data.isNull()) {
                resultCode = AuthenticationConstants::Errors::networkError;
                return;
            }
            guid = replyjson::memberString(data.value, "guid");
        });
    }
    std::string guid;
};

TEST(ResponseBaseTest, StartsAsSuccessOfItsKind)
{
    const ProbeResponse reply(R"({"data":{"guid":"KR1"}})");
    EXPECT_EQ(reply.requestType, AuthenticationConstants::guid);
    EXPECT_EQ(reply.resultCode, 200);
    EXPECT_EQ(reply.requestId, 0);
    EXPECT_EQ(reply.request, nullptr);
    EXPECT_EQ(reply.guid, "KR1");
}

// Replies of an unexpected JSON type anywhere are refused with 905; nothing escapes.
TEST(ResponseBaseTest, UnexpectedTypesAreRefusedReplies)
{
    // Cleared so that the line found after the loop comes from these bodies.
    testsupport::clearLog();
    for (const char* body :
         {"[]", "[{\"data\":1}]", "\"text\"", "42", R"({"data":[1,2]})", R"({"data":"x"})", R"({"data":{"guid":5}})",
          R"({"data":{"guid":["KR"]}})", R"({"data":{}})", "null", "{\"data\":{\"guid\":\"\xc3\x28\"}}"}) {
        const ProbeResponse reply(body);
        EXPECT_EQ(reply.resultCode, 905) << body;
        EXPECT_TRUE(reply.guid.empty()) << body;
    }
    EXPECT_NE(testsupport::readLog().find("[VTL_001][PARSE][ERROR] unexpected reply:"), std::string::npos);
}

TEST(VehicleInfoTest, DefaultRecordIsEmptyAndCopiesWhole)
{
    VehicleInfo record;
    EXPECT_TRUE(record.userKind.empty());
    EXPECT_TRUE(record.serviceYn.empty());
    EXPECT_TRUE(record.destPath.empty());
    EXPECT_FALSE(record.isRegistered);

    record.serviceYn = "N";
    record.swVersion = "1.0|1.1";
    record.isRegistered = true;
    // The text "null" is ordinary content here, the same text memberText gives for a missing
    // member.
    record.releaseDate = "null";
    const VehicleInfo copy = record;
    EXPECT_EQ(copy.serviceYn, "N");
    EXPECT_EQ(copy.swVersion, "1.0|1.1");
    EXPECT_TRUE(copy.isRegistered);
    EXPECT_EQ(copy.releaseDate, "null");
}

} // namespace
