/*
 * Maps the JSON bodies about users to their structs through tables that pair each wire key with
 * the member holding it. Each Keys() builds its table on the first call and returns that same
 * constant object afterwards, so all instances of a body share it. A wrapper body has a single key
 * whose member is another body or a list of bodies, so such a reply is described by an outer and
 * an inner table.
 */
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"

#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

int ReadUserType(int wireType)
{
    // A user read without "type" still holds 0, which matches no case, so 0 and 7 both come back
    // as 3 while 1 and 2 pass unchanged.
    switch (wireType) {
    case kUserTypeSuperUser:
    case kUserTypeAdministrator:
    case kUserTypeOperator:
        return wireType;
    default:
        return kUserTypeOperator;
    }
}

PROTOCOL_KEY_TABLE_METHODS(UserInfo)

const KeyTable<UserInfo>& UserInfo::Keys()
{
    using T = UserInfo;
    // Listed in wire order, "guid" before "type", although the struct declares type first. With
    // KeyRecording::None the parse leaves parsedKeys alone, so it cannot show whether "type" was
    // sent.
    static const KeyTable<T> keys(
        {
            { "guid", &T::guid },
            { "type", &T::type },
            { "sname", &T::sname },
            { "soldPasswd", &T::soldPasswd },
            { "spasswd", &T::spasswd },
            { "validPermissionList", &T::validPermissionList },
            { "invalidPermissionList", &T::invalidPermissionList },
        },
        KeyRecording::None);
    return keys;
}

bool UserInfo::Validate(std::string& error) const
{
    // Cleared first, so that text from an earlier failed check does not stand beside a true
    // result.
    error.clear();
    return CheckNoSInfoSeparator(error, "sname", sname);
}

PROTOCOL_KEY_TABLE_METHODS(UserList)

const KeyTable<UserList>& UserList::Keys()
{
    using T = UserList;
    static const KeyTable<T> keys({ { "guidList", &T::guidList } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(UserinfoResult)

const KeyTable<UserinfoResult>& UserinfoResult::Keys()
{
    using T = UserinfoResult;
    // No second argument here, so recording follows the table's default, unlike the list tables
    // around it.
    static const KeyTable<T> keys({ { "guid", &T::guid }, { "code", &T::code } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(UserinfoResultListData)

const KeyTable<UserinfoResultListData>& UserinfoResultListData::Keys()
{
    using T = UserinfoResultListData;
    static const KeyTable<T> keys({ { "userinfoResultList", &T::userinfoResultList } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(UserInfoListData)

const KeyTable<UserInfoListData>& UserInfoListData::Keys()
{
    using T = UserInfoListData;
    static const KeyTable<T> keys({ { "userInfoList", &T::userInfoList } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(CurrentUserInfo)

const KeyTable<CurrentUserInfo>& CurrentUserInfo::Keys()
{
    using T = CurrentUserInfo;
    static const KeyTable<T> keys({ { "guid", &T::guid }, { "name", &T::name } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(CurrentUserInfoData)

const KeyTable<CurrentUserInfoData>& CurrentUserInfoData::Keys()
{
    using T = CurrentUserInfoData;
    static const KeyTable<T> keys({ { "currentUserInfo", &T::currentUserInfo } }, KeyRecording::None);
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(UserIsExist)

const KeyTable<UserIsExist>& UserIsExist::Keys()
{
    using T = UserIsExist;
    static const KeyTable<T> keys({ { "bExist", &T::bExist } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(UserIsExistData)

const KeyTable<UserIsExistData>& UserIsExistData::Keys()
{
    using T = UserIsExistData;
    // Two levels deep: the flag in {"userIsExist":{"bExist":true}} belongs to userIsExist.bExist.
    static const KeyTable<T> keys({ { "userIsExist", &T::userIsExist } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(UserExist)

const KeyTable<UserExist>& UserExist::Keys()
{
    using T = UserExist;
    static const KeyTable<T> keys({ { "name", &T::name } });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ResetPassword)

const KeyTable<ResetPassword>& ResetPassword::Keys()
{
    using T = ResetPassword;
    static const KeyTable<T> keys({
        { "userName", &T::userName },
        { "password", &T::password },
        { "checkCode", &T::checkCode },
    });
    return keys;
}

} // namespace protocol
