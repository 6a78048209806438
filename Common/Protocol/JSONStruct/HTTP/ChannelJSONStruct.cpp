/*
 * Describes how channels, their options and presets are laid out in JSON. Some replies are built
 * from structs of the device headers, so their content also depends on tables kept elsewhere.
 * Wrapper structs add one outer key around a reply object or list. ChannelExtra has its own
 * Validate, which accepts every body.
 */
#include "Common/Protocol/JSONStruct/HTTP/ChannelJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(ChannelInfo)

const KeyTable<ChannelInfo>& ChannelInfo::Keys()
{
    using T = ChannelInfo;
    // enablePicture and enableAddInfo use the same key texts as in ChannelExtra, so a rename has
    // to be made in both tables. The support keys go from support2 to support4, and each has an
    // int of its own.
    static const KeyTable<T> keys({
        {"name", &T::name},
        {"type", &T::type},
        {"no", &T::no},
        {"enable", &T::enable},
        {"online", &T::online},
        {"support", &T::support},
        {"support1", &T::support1},
        {"support2", &T::support2},
        {"support4", &T::support4},
        {"multiStreamProto", &T::multiStreamProto},
        {"enablePicture", &T::enablePicture},
        {"enableAddInfo", &T::enableAddInfo},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelInfoData)

const KeyTable<ChannelInfoData>& ChannelInfoData::Keys()
{
    using T = ChannelInfoData;
    static const KeyTable<T> keys({
        {"channelInfo", &T::channelInfo},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelExtra)

const KeyTable<ChannelExtra>& ChannelExtra::Keys()
{
    using T = ChannelExtra;
    static const KeyTable<T> keys({
        {"enablePicture", &T::enablePicture},
        {"enableAddInfo", &T::enableAddInfo},
    });
    return keys;
}

// Unlike the Validate of AlarmOutputControl, this one leaves error untouched, so a text already in
// it survives a successful call. An option left out is not told apart from one sent as false, as
// both members start as false. The cast to void only keeps the unused parameter from raising a
// warning.
bool ChannelExtra::Validate(std::string& error) const
{
    // Both options may be sent in any combination.
    (void)error;
    return true;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelAndDeviceInfoRsp)

const KeyTable<ChannelAndDeviceInfoRsp>& ChannelAndDeviceInfoRsp::Keys()
{
    using T = ChannelAndDeviceInfoRsp;
    // channel is of type Channel and not ChannelInfo, so a row added to the ChannelInfo table does
    // not show up in this reply.
    static const KeyTable<T> keys({
        {"channel", &T::channel},
        {"deviceResponse", &T::deviceResponse},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelAndDeviceInfoRspData)

const KeyTable<ChannelAndDeviceInfoRspData>& ChannelAndDeviceInfoRspData::Keys()
{
    using T = ChannelAndDeviceInfoRspData;
    static const KeyTable<T> keys({
        {"channelAndDeviceInfoRsp", &T::channelAndDeviceInfoRsp},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelParamReq)

const KeyTable<ChannelParamReq>& ChannelParamReq::Keys()
{
    using T = ChannelParamReq;
    // The spelling needZeroChennel is the key the peers exchange. Changing the text here alone
    // would break the match with senders that use it.
    static const KeyTable<T> keys({
        {"needZeroChennel", &T::needZeroChennel},
        {"channelIdxList", &T::channelIdxList},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelsAndDeviceInfoRsp)

const KeyTable<ChannelsAndDeviceInfoRsp>& ChannelsAndDeviceInfoRsp::Keys()
{
    using T = ChannelsAndDeviceInfoRsp;
    // Differs from ChannelAndDeviceInfoRsp by more than the plural: the channels form a list, and
    // the device part is a DeviceNameInfo under deviceNameInfo in place of a DeviceResponse under
    // deviceResponse.
    static const KeyTable<T> keys({
        {"channelList", &T::channelList},
        {"deviceNameInfo", &T::deviceNameInfo},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelsAndDeviceInfoRspData)

const KeyTable<ChannelsAndDeviceInfoRspData>& ChannelsAndDeviceInfoRspData::Keys()
{
    using T = ChannelsAndDeviceInfoRspData;
    static const KeyTable<T> keys({
        {"channelsAndDeviceInfoRsp", &T::channelsAndDeviceInfoRsp},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(ChannelQueryReq)

const KeyTable<ChannelQueryReq>& ChannelQueryReq::Keys()
{
    using T = ChannelQueryReq;
    static const KeyTable<T> keys({
        {"needDeviceResponse", &T::needDeviceResponse},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(PresetInfo)

const KeyTable<PresetInfo>& PresetInfo::Keys()
{
    using T = PresetInfo;
    // Serves in both directions, as an inbound body and as the element of presetInfoList, so a
    // change to these rows alters requests and replies together.
    static const KeyTable<T> keys({
        {"guid", &T::guid},
        {"name", &T::name},
        {"no", &T::no},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(PresetInfoListData)

const KeyTable<PresetInfoListData>& PresetInfoListData::Keys()
{
    using T = PresetInfoListData;
    static const KeyTable<T> keys({
        {"presetInfoList", &T::presetInfoList},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(PresetList)

const KeyTable<PresetList>& PresetList::Keys()
{
    using T = PresetList;
    static const KeyTable<T> keys({
        {"guidList", &T::guidList},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(PresetResult)

const KeyTable<PresetResult>& PresetResult::Keys()
{
    using T = PresetResult;
    // Each entry carries the guid beside its code, so a result can be matched to its preset
    // without relying on list positions.
    static const KeyTable<T> keys({
        {"guid", &T::guid},
        {"code", &T::code},
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(PresetResultListData)

const KeyTable<PresetResultListData>& PresetResultListData::Keys()
{
    using T = PresetResultListData;
    static const KeyTable<T> keys({
        {"presetResultList", &T::presetResultList},
    });
    return keys;
}

} // namespace protocol
