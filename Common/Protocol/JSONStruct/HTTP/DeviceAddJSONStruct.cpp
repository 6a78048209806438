/*
 * Lays out the device add and delete bodies in JSON and decides whether an add order is complete
 * enough to act on. The per-device results share one struct, collected in a list under a single
 * key. DeviceAddReq::Validate works on a parsed order and stops at its first failure, so the order
 * of its checks decides which message the sender gets.
 */
#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/Validators.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(DeviceAddReq)

const KeyTable<DeviceAddReq>& DeviceAddReq::Keys()
{
    using T = DeviceAddReq;
    static const KeyTable<T> keys({
        {"alias", &T::alias},
        {"addMode", &T::addMode},
        {"addressList", &T::addressList},
        {"port", &T::port},
        {"username", &T::username},
        {"password", &T::password},
        {"importGroup", &T::importGroup},
        {"comPort", &T::comPort},
        {"comDevAddr", &T::comDevAddr},
    });
    return keys;
}

// addMode starts as 0, the value of kAddByAddress, so its presence is tested before its value;
// otherwise an order without the key would pass for one by address.
bool DeviceAddReq::Validate(std::string& error) const
{
    error.clear();
    // The one failure without a message: the order never said how to add.
    if (!CheckFieldExist(error, *this, "addMode", false))
        return false;
    // The checks below concern the network modes, so mode 2 leaves before them. That is also why
    // the allowed list that follows names only modes 0 and 1; a 3 is refused there.
    if (addMode == kAddBySerial)
        return true;
    if (!CheckValueAllowed(error, "addMode", addMode, {kAddByAddress, kAddByCloud}))
        return false;
    // An address range is added without names.
    if (addressList.size() <= 1 && !CheckName(error, "alias", alias))
        return false;
    if (!CheckNotEmpty(error, "username", username) || !CheckNotEmpty(error, "password", password))
        return false;
    // An empty list also counts as at most one address above, so its alias is checked before the
    // missing addresses are reported.
    if (!CheckListNotEmpty(error, "addressList", addressList))
        return false;
    // port starts as 0, so an order that gives no port falls below the lower bound and is refused.
    if (!CheckRange(error, "port", port, 1, 65535))
        return false;
    error.clear();
    return true;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceResult)

const KeyTable<DeviceResult>& DeviceResult::Keys()
{
    using T = DeviceResult;
    // deviceCategory starts as -1, which keeps a result with no category set apart from category
    // 0.
    static const KeyTable<T> keys({
        {"alias", &T::alias},
        {"guid", &T::guid},
        {"deviceCategory", &T::deviceCategory},
        {"comSlaveDevAddr", &T::comSlaveDevAddr},
        {"code", &T::code},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceResultListData)

const KeyTable<DeviceResultListData>& DeviceResultListData::Keys()
{
    using T = DeviceResultListData;
    static const KeyTable<T> keys({
        {"deviceResultList", &T::deviceResultList},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(DeviceList)

const KeyTable<DeviceList>& DeviceList::Keys()
{
    using T = DeviceList;
    static const KeyTable<T> keys({
        {"guidList", &T::guidList},
    });
    return keys;
}

} // namespace protocol
