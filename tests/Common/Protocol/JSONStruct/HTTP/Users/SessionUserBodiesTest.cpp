// Session, log-in, user and permission bodies: what the client sends, and how
// the service's replies are read.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/PermissionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ServerManageJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"

using namespace protocol;
using bodytest::Built;
using bodytest::From;
using bodytest::Request;
using bodytest::Seen;
using bodytest::Json;
using bodytest::Parse;

namespace {

// ---- Requests the client sends -------------------------------------------

TEST(LoginRequest, IsSentAsTheFormattedWrappedObject)
{
    // Nothing is set on the filter here, so the first build holds all three members, and the later
    // change of mode on the same object shows what the filter takes away.
    UserRequestInfo login;
    login.sInfo = "U2FsdGVk";
    login.clientPublicKey = "BPub";
    login.languageType = 1;

    // The text is compared byte for byte: tabs for the indent, a tab after each colon, and the
    // language number without quotes. The expected texts for Request are compact, so this is the
    // check that notices a change in the formatted layout.
    EXPECT_EQ(BuildRequestText(login),
        "{\n"
        "\t\"userRequestInfo\":\t{\n"
        "\t\t\"sInfo\":\t\"U2FsdGVk\",\n"
        "\t\t\"clientPublicKey\":\t\"BPub\",\n"
        "\t\t\"languageType\":\t1\n"
        "\t}\n"
        "}");

    // Mode 1 makes items a white list. The key and the language are still set on the object, yet
    // they drop out of the body, while the wrapper stays.
    login.mode = 1;
    login.items = { "sInfo" };
    EXPECT_EQ(Request(login), R"({"userRequestInfo":{"sInfo":"U2FsdGVk"}})");
}

// The four values are joined by commas in argument order, so a comma inside the user name would
// make the joined text read as five fields. That is why such a name is refused rather than joined.
TEST(LoginRequest, SInfoJoinsTheFourFieldsAndRefusesAUserNameWithTheSeparator)
{
    // Both outputs start with a leftover value, which shows that a successful call overwrites the
    // text and also clears an old error.
    std::string text = "unchanged";
    std::string error = "stale";
    ASSERT_TRUE(MakeSInfoText(text, error, "admin", "ZGlnZXN0", "sess-1", "2024-01-02T03:04:05Z"));
    EXPECT_EQ(text, "admin,ZGlnZXN0,sess-1,2024-01-02T03:04:05Z");
    EXPECT_EQ(error, "");

    // The text is reset first, so that finding it unchanged proves the refused call wrote nothing
    // to it. A caller must therefore look at the return value and not at the text.
    text = "unchanged";
    EXPECT_FALSE(MakeSInfoText(text, error, "ad,min", "ZGlnZXN0", "sess-1", "2024-01-02T03:04:05Z"));
    EXPECT_EQ(error, "userName can't contain ','.");
    EXPECT_EQ(text, "unchanged");
}

// The partial bodies with which the client changes a user on the service.
struct UserChange {
    // The name becomes the last part of the generated test name, so it must be unique in the table
    // and hold letters, digits or underscores, without blanks.
    const char* name;
    // Runs on a user that already has a guid, a type and a name, and may override them, set
    // further members and choose the filter.
    std::function<void(UserInfo&)> fill;
    // The exact compact body expected, wrapper included, so both the choice of keys and their
    // order are checked.
    const char* sent;
};

// The fixture holds no state of its own. Each table entry gives one separate run of the test body,
// with a new user each time.
class UserChanges : public ::testing::TestWithParam<UserChange> { };

TEST_P(UserChanges, SendOnlyTheWhiteListedKeys)
{
    // These three members are filled for all cases so that a missing key in the result comes from
    // the filter and not from an empty member. In the password cases, for example, "guid" is
    // absent although the user holds "u-1".
    UserInfo user;
    user.guid = "u-1";
    user.type = kUserTypeAdministrator;
    user.sname = "ZW5jTmFtZQ==";
    // The case's function has to run after the common values are set. Before them, its own type or
    // its cleared guid would be overwritten again.
    GetParam().fill(user);
    EXPECT_EQ(Request(user), GetParam().sent);
}

INSTANTIATE_TEST_SUITE_P(Sent, UserChanges,
    ::testing::Values(UserChange { "PasswordWithOld",
                          [](UserInfo& u) {
                              // Both password members are set and both are listed. The guid, type
                              // and name stay out because the list doesn't name them.
                              u.soldPasswd = "b2xk";
                              u.spasswd = "bmV3";
                              u.mode = 1;
                              u.items = { "soldPasswd", "spasswd" };
                          },
                          R"({"userInfo":{"soldPasswd":"b2xk","spasswd":"bmV3"}})" },
        UserChange { "PasswordWithoutOld",
            [](UserInfo& u) {
                // The old password is neither set nor listed, so its key is absent altogether.
                // Without the white list it would go out as an empty text, as the last case shows.
                u.spasswd = "bmV3";
                u.mode = 1;
                u.items = { "spasswd" };
            },
            R"({"userInfo":{"spasswd":"bmV3"}})" },
        UserChange { "Permissions",
            [](UserInfo& u) {
                u.validPermissionList = { "p.a" };
                // An empty list that is named in the filter is still sent, as []. The service thus
                // sees an empty list and not a missing key.
                u.invalidPermissionList = {};
                u.mode = 1;
                u.items = { "validPermissionList", "invalidPermissionList" };
            },
            R"({"userInfo":{"validPermissionList":["p.a"],"invalidPermissionList":[]}})" },
        // Listed in another order than on the wire: the body's order wins.
        UserChange { "NameAndType",
            [](UserInfo& u) {
                // Replaces the administrator type set by the test body, so the body carries 3
                // instead of 2. The name is the common one, sent because it is listed.
                u.type = kUserTypeOperator;
                u.mode = 1;
                u.items = { "sname", "type" };
            },
            R"({"userInfo":{"type":3,"sname":"ZW5jTmFtZQ=="}})" },
        UserChange { "NothingChanged",
            [](UserInfo& u) {
                // A white list without entries lets no key through, but the wrapper object is
                // still written. An empty items list therefore means "nothing" in mode 1, not "no
                // filter".
                u.mode = 1;
                u.items = {};
            },
            R"({"userInfo":{}})" },
        UserChange { "AllUsersQuery",
            [](UserInfo& u) {
                u.mode = 1;
                u.items = { "guid" };
            },
            R"({"userInfo":{"guid":"u-1"}})" },
        UserChange { "AddUserSendsAllSeven",
            [](UserInfo& u) {
                // The filter is left as it was constructed, so all seven keys go out, including
                // the empty guid, the empty old password and both empty lists. The type 2 is the
                // administrator value from the common part.
                u.guid.clear();
                u.spasswd = "cHc=";
            },
            R"({"userInfo":{"guid":"","type":2,"sname":"ZW5jTmFtZQ==","soldPasswd":"","spasswd":"cHc=",)"
            R"("validPermissionList":[],"invalidPermissionList":[]}})" }),
    [](const ::testing::TestParamInfo<UserChange>& info) { return std::string(info.param.name); });

TEST(UserInfoBody, OneFilterServesTheRequestAndTheReplySide)
{
    UserInfo user;
    user.guid = "u-1";
    // The user is reached through its reply base here and through its request base below. The
    // filter set on one side must be the one the other side builds with, so the two bases have to
    // share one mode and one items list.
    IReturnData& reply = user;
    reply.mode = 1;
    reply.items = { "guid" };
    const IInboundData& request = user;
    // Built gives the body without the "userInfo" wrapper that Request puts around it.
    EXPECT_EQ(bodytest::Built(request), R"({"guid":"u-1"})");
    EXPECT_EQ(request.mode, 1);
}

TEST(UserInfoBody, ValidationRefusesANameWithTheSInfoSeparator)
{
    // The error starts as leftover text, so the empty result below shows that a successful
    // validation clears it. A blank in the name is accepted.
    UserInfo user;
    std::string error = "stale";
    user.sname = "ops team";
    EXPECT_TRUE(user.Validate(error));
    EXPECT_EQ(error, "");

    // The comma is refused here as in MakeSInfoText, but the message names the member sname, so
    // the two texts can't be swapped in a comparison.
    user.sname = "ops,team";
    EXPECT_FALSE(user.Validate(error));
    EXPECT_EQ(error, "sname can't contain ','.");
}

TEST(UserType, UnknownOrMissingTypesReadAsOperator)
{
    // The known numbers 1 to 3 map to their own types. The values 0 and 4 just outside that range,
    // and the negative one, all fall back to operator, so an unexpected number never raises a
    // user's rights.
    const struct {
        int wire;
        int read;
    } cases[] = { { 1, kUserTypeSuperUser }, { 2, kUserTypeAdministrator }, { 3, kUserTypeOperator },
        { 0, kUserTypeOperator }, { 4, kUserTypeOperator }, { -1, kUserTypeOperator } };
    for (const auto& c : cases)
        EXPECT_EQ(ReadUserType(c.wire), c.read) << "wire type " << c.wire;

    // A record without "type" keeps 0 and so is an operator, never a super user.
    const UserInfo noType = From<UserInfo>(R"({"guid":"u-9","sname":"x"})");
    // The fallback happens in ReadUserType and not while parsing, so code that compares the raw
    // type member must go through this function first.
    EXPECT_EQ(ReadUserType(noType.type), kUserTypeOperator);
}

TEST(ServerLanguage, IsSentUnderItsOneWordName)
{
    // The wrapper key is written as one lower-case word, "setserverlang", without inner capitals.
    Setserverlang lang;
    lang.langType = 1;
    EXPECT_EQ(Request(lang), R"({"setserverlang":{"langType":1}})");
    // Switching to mode 1 with an empty items list removes the one setting and leaves the empty
    // wrapper.
    lang.mode = 1;
    EXPECT_EQ(Request(lang), R"({"setserverlang":{}})");

    // The key is matched in any letter case, but it is recorded under the body's own spelling, so
    // code that asks for seen keys needs to know one form of it.
    const Setserverlang read = From<Setserverlang>(R"({"LANGTYPE":1})");
    EXPECT_EQ(read.langType, 1);
    EXPECT_EQ(Seen(read), std::set<std::string> { "langType" });
}

TEST(PermissionCheck, RequestHoldsTheCodeAndTheReplyMatchesExactly)
{
    // One type serves both directions: its list is first sent as the question and then filled from
    // the reply.
    PermissionCodeInfos ask;
    ask.permissionCodeList = { "device.add" };
    EXPECT_EQ(Request(ask), R"({"permissionCodeInfos":{"permissionCodeList":["device.add"]}})");

    ReturnData envelope(std::make_shared<PermissionCodeInfos>());
    ASSERT_TRUE(envelope.Parse(R"({"code":"0-0","msg":"","data":{"permissionCodeList":["DEVICE.ADD","log.read"]}})"));
    // The envelope holds its body by the base type. The cast is valid because this envelope was
    // constructed with a PermissionCodeInfos.
    const auto& held = static_cast<const PermissionCodeInfos&>(*envelope.data).permissionCodeList;
    EXPECT_EQ(held, (std::vector<std::string> { "DEVICE.ADD", "log.read" }));
    // Ignoring letter case applies to keys and not to values. The reply's "DEVICE.ADD" is kept as
    // it came, so an exact search for "device.add" finds nothing.
    EXPECT_EQ(std::find(held.begin(), held.end(), "device.add"), held.end());
}

// ---- Replies the client reads ---------------------------------------------

TEST(PreLoginReply, FillsTheSessionMembersFromTheEnvelope)
{
    // The test and the envelope share the body, so the members can be read with their own type
    // after the envelope has parsed into it.
    auto body = std::make_shared<PreInfoData>();
    ReturnData envelope(body);
    ASSERT_TRUE(
        envelope.Parse(R"({"code":"0-0","msg":"ok","data":{"preInfo":{"sessionID":"s-17",)"
                       R"("serverTime":"2024-05-06T07:08:09Z","needRegister":true,"serverPublicKey":"BSrv"}}})"));
    // The code arrives as the text "0-0" and is read here as the number 0.
    EXPECT_EQ(envelope.code.code, 0);
    EXPECT_EQ(body->preInfo.sessionID, "s-17");
    EXPECT_EQ(body->preInfo.serverTime, "2024-05-06T07:08:09Z");
    EXPECT_TRUE(body->preInfo.needRegister);
    EXPECT_EQ(body->preInfo.serverPublicKey, "BSrv");
    // All the keys were read, yet none is recorded: neither the wrapper nor the inner object of
    // this reply keeps a record of seen keys. An empty set here doesn't mean that the keys were
    // missing.
    EXPECT_TRUE(Seen(*body).empty());
    EXPECT_TRUE(Seen(body->preInfo).empty());
}

TEST(PreLoginReply, NeedRegisterIsTrueOnlyForTrueOrOne)
{
    // The flag isn't read by the C rule that any non-zero number is true: 2 gives false. The
    // quoted word and null give false as well.
    const struct {
        const char* value;
        bool flag;
    } cases[]
        = { { "true", true }, { "1", true }, { "2", false }, { "0", false }, { "\"true\"", false }, { "null", false } };
    for (const auto& c : cases) {
        // The value is pasted into the JSON without added quotes, so the entry that carries its
        // own quotes is parsed as a text and the others as a boolean, number or null.
        const PreInfoData data = From<PreInfoData>(std::string(R"({"preInfo":{"needRegister":)") + c.value + "}}");
        EXPECT_EQ(data.preInfo.needRegister, c.flag) << c.value;
    }
}

TEST(PreLoginReply, KeysAreFoundInAnyCaseAndAMissingWrapperKeepsDefaults)
{
    EXPECT_EQ(From<PreInfoData>(R"({"PREINFO":{"SESSIONID":"a"}})").preInfo.sessionID, "a");

    // The session ID sits under a foreign wrapper, so it isn't picked up, and a rebuild shows the
    // four defaults.
    const PreInfoData none = From<PreInfoData>(R"({"other":{"sessionID":"a"}})");
    EXPECT_EQ(Built(none), R"({"preInfo":{"sessionID":"","serverTime":"","needRegister":false,"serverPublicKey":""}})");

    // In mode 0 the items are a black list: the named wrapper is left out, and nothing remains but
    // the empty object.
    PreInfoData dropped;
    dropped.mode = 0;
    dropped.items = { "preInfo" };
    EXPECT_EQ(Built(dropped), "{}");
}

TEST(LoginReply, FillsTokenPortAndUser)
{
    auto body = std::make_shared<UserResponseInfoData>();
    ReturnData envelope(body);
    ASSERT_TRUE(envelope.Parse(
        R"({"code":"0-0","msg":"","data":{"userResponseInfo":{"sToken":"tok","websocketPort":8081,"guid":"u-1"}}})"));
    EXPECT_EQ(body->userResponseInfo.sToken, "tok");
    EXPECT_EQ(body->userResponseInfo.websocketPort, 8081);
    EXPECT_EQ(body->userResponseInfo.guid, "u-1");
    std::string error;
    // The wrapper body can be validated directly. The port 8081 lies within the accepted range.
    EXPECT_TRUE(body->Validate(error));

    // Only "sToken" in a second reply: the port and the user stay.
    Json partial = Parse(R"({"userResponseInfo":{"sToken":"tok2"}})");
    // Parsing into a filled body merges. A key that is absent leaves its member alone, so a caller
    // who wants a clean result must start with a new body.
    body->Parse(partial.get());
    EXPECT_EQ(body->userResponseInfo.sToken, "tok2");
    EXPECT_EQ(body->userResponseInfo.websocketPort, 8081);
    EXPECT_EQ(body->userResponseInfo.guid, "u-1");

    // Values of the wrong kind.
    const UserResponseInfoData odd
        = From<UserResponseInfoData>(R"({"userResponseInfo":{"sToken":5,"websocketPort":"8081"}})");
    // A number isn't turned into text, nor a text into a number. Both members keep their defaults,
    // and the resulting port 0 is one that Validate refuses.
    EXPECT_EQ(odd.userResponseInfo.sToken, "");
    EXPECT_EQ(odd.userResponseInfo.websocketPort, 0);
}

TEST(LoginReply, APortOutside16BitsIsRefused)
{
    // Both limits are inclusive. The value 73617 is 65536 + 8081, so cutting it down to 16 bits
    // would give the plausible port 8081; the check must look at the full integer.
    const struct {
        int port;
        bool valid;
        const char* error;
    } cases[] = { { 1, true, "" }, { 65535, true, "" }, { 0, false, "websocketPort is lesser than 1." },
        { -8081, false, "websocketPort is lesser than 1." }, { 65536, false, "websocketPort is greater than 65535." },
        { 73617, false, "websocketPort is greater than 65535." } };
    for (const auto& c : cases) {
        UserResponseInfo info;
        info.websocketPort = c.port;
        // The leftover text shows that a valid port clears the error, since the expected error is
        // then empty.
        std::string error = "stale";
        EXPECT_EQ(info.Validate(error), c.valid) << c.port;
        EXPECT_EQ(error, c.error) << c.port;
    }
}

TEST(ServiceTimeReply, ReadsTheTimeText)
{
    // This reply has no wrapper of its own: the time stands directly in "data".
    auto body = std::make_shared<ServerTime>();
    ReturnData envelope(body);
    ASSERT_TRUE(envelope.Parse(R"({"code":"0-0","msg":"","data":{"serverTime":"2024-05-06T07:08:09Z"}})"));
    EXPECT_EQ(body->serverTime, "2024-05-06T07:08:09Z");
}

TEST(UserListReply, FillsOneUserPerEntryInServiceOrder)
{
    auto body = std::make_shared<UserInfoListData>();
    ReturnData envelope(body);
    ASSERT_TRUE(
        envelope.Parse(R"({"code":"0-0","msg":"","data":{"USERINFOLIST":[)"
                       R"({"guid":"u-1","type":1,"sname":"YWRtaW4=","spasswd":"cDE=","validPermissionList":["a","b"]},)"
                       R"({"guid":"u-2","type":3,"sname":"b3A=","spasswd":"cDI="},)"
                       R"("not a user"]}})"));
    // The text entry at the end isn't skipped. It yields a user with default values, so the size
    // is 3 and the indexes match the places in the service's array.
    ASSERT_EQ(body->userInfoList.size(), 3u);
    const UserInfo& admin = body->userInfoList[0];
    EXPECT_EQ(admin.guid, "u-1");
    // The list keeps the type number as received; mapping it to a known type is left to
    // ReadUserType.
    EXPECT_EQ(admin.type, 1);
    EXPECT_EQ(admin.sname, "YWRtaW4=");
    EXPECT_EQ(admin.spasswd, "cDE=");
    EXPECT_EQ(admin.validPermissionList, (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(body->userInfoList[1].guid, "u-2");
    EXPECT_EQ(ReadUserType(body->userInfoList[1].type), kUserTypeOperator);
    // The two builds are compared whole, which covers all of the user's written members at once.
    EXPECT_EQ(Built(body->userInfoList[2]), Built(UserInfo()));
    EXPECT_TRUE(Seen(*body).empty());
}

TEST(UserResults, AddAndDeleteRepliesAndTheirKeysSeen)
{
    const UserinfoResult added = From<UserinfoResult>(R"({"guid":"u-3"})");
    EXPECT_EQ(added.guid, "u-3");
    // The reply had no "code", so the text stays empty. Callers have to tell this from a code such
    // as "0-0".
    EXPECT_EQ(added.code, "");
    EXPECT_EQ(Seen(added), std::set<std::string> { "guid" });

    const UserinfoResultListData deleted
        = From<UserinfoResultListData>(R"({"userinfoResultList":[{"guid":"u-3","code":"0-0"}]})");
    ASSERT_EQ(deleted.userinfoResultList.size(), 1u);
    EXPECT_EQ(deleted.userinfoResultList[0].code, "0-0");
    // The single result records its key, but the list around it records nothing.
    EXPECT_TRUE(Seen(deleted).empty());

    UserList del;
    del.guidList = { "u-3" };
    EXPECT_EQ(Request(del), R"({"userList":{"guidList":["u-3"]}})");
}

TEST(UserInfoBody, ARecordWithoutTheWithdrawnListEndsWithItEmpty)
{
    UserInfo user;
    user.sname = "kept";
    // The list is filled beforehand to show that parsing treats it differently from the name: an
    // absent "sname" keeps the old value, while an absent "invalidPermissionList" empties the
    // list.
    user.invalidPermissionList = { "x" };
    Json reply = Parse(R"({"guid":"u-1"})");
    user.Parse(reply.get());
    EXPECT_EQ(user.sname, "kept");
    EXPECT_TRUE(user.invalidPermissionList.empty());
    // The record is checked through both bases, since a user can be handled as a request or as a
    // reply. Neither side reports the "guid" that was just read.
    EXPECT_TRUE(Seen(static_cast<IInboundData&>(user)).empty());
    EXPECT_TRUE(Seen(static_cast<IReturnData&>(user)).empty());
}

TEST(PermissionItems, ReplyListsEveryItem)
{
    auto body = std::make_shared<PermissionItemListData>();
    ReturnData envelope(body);
    ASSERT_TRUE(envelope.Parse(R"({"code":"0-0","msg":"","data":{"permissionItemList":[)"
                               R"({"permissionCode":"p.a","describe":"Preview"},{"permissionCode":"p.b"}]}})"));
    // An item without "describe" still takes its place in the list, with an empty description.
    ASSERT_EQ(body->permissionItemList.size(), 2u);
    EXPECT_EQ(body->permissionItemList[0].describe, "Preview");
    EXPECT_EQ(body->permissionItemList[1].permissionCode, "p.b");
    EXPECT_EQ(body->permissionItemList[1].describe, "");
}

// The service's account bodies, which the client does not send, in one table.
TEST(AccountBodies, RoundTripAndRecording)
{
    // The number 1 reads as true, and here both the wrapper and the inner object record their
    // keys, unlike the log-in replies above.
    const UserIsExistData exist = From<UserIsExistData>(R"({"userIsExist":{"bExist":1}})");
    EXPECT_TRUE(exist.userIsExist.bExist);
    EXPECT_EQ(Seen(exist), std::set<std::string> { "userIsExist" });
    EXPECT_EQ(Seen(exist.userIsExist), std::set<std::string> { "bExist" });
    // A number other than 1 and a quoted "1" both read as false.
    for (const char* value : { "0", "2", "\"1\"" })
        EXPECT_FALSE(From<UserIsExist>(std::string(R"({"bExist":)") + value + "}").bExist) << value;

    const CurrentUserInfoData current
        = From<CurrentUserInfoData>(R"({"currentUserInfo":{"guid":"u-1","name":"admin"}})");
    EXPECT_EQ(Built(current), R"({"currentUserInfo":{"guid":"u-1","name":"admin"}})");
    EXPECT_TRUE(Seen(current).empty());

    // The body is parsed without a wrapper, but Request adds "userExist" around it when it is
    // sent.
    const UserExist ask = From<UserExist>(R"({"name":"admin"})");
    EXPECT_EQ(Request(ask), R"({"userExist":{"name":"admin"}})");
    EXPECT_EQ(Seen(ask), std::set<std::string> { "name" });

    const ResetPassword reset = From<ResetPassword>(R"({"userName":"admin","password":"cHc=","checkCode":"42"})");
    EXPECT_EQ(Request(reset), R"({"resetPassword":{"userName":"admin","password":"cHc=","checkCode":"42"}})");
    EXPECT_EQ(Seen(reset), (std::set<std::string> { "userName", "password", "checkCode" }));

    // The wrapper is "permissionItemInfos" while the list inside is called "permissionItemList";
    // both names must be kept apart when one is changed.
    const PermissionItemInfos items
        = From<PermissionItemInfos>(R"({"permissionItemList":[{"permissionCode":"p","describe":"d"}]})");
    EXPECT_EQ(
        Request(items), R"({"permissionItemInfos":{"permissionItemList":[{"permissionCode":"p","describe":"d"}]}})");
    EXPECT_TRUE(Seen(items).empty());
}

} // namespace
