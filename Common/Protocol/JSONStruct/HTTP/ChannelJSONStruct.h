#pragma once

// Channel and preset bodies: the record of one channel with its reply
// wrapper, a channel's two options, a channel with its device, the channels of
// a device with the device's name, channel queries and presets.

#include <string>
#include <vector>

#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/DeviceQueryJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTableDecl.h"

namespace protocol {

// One channel of a device. The four support keys are "support", "support1",
// "support2" and "support4".
struct ChannelInfo final : IReturnData {
    explicit ChannelInfo(const cJSON* item = nullptr) { Parse(item); }

    std::string name;
    int type = 0;
    int no = 0;
    bool enable = false;
    bool online = false;
    int support = 0;
    int support1 = 0;
    int support2 = 0;
    int support4 = 0;
    int multiStreamProto = 0;
    bool enablePicture = false;
    bool enableAddInfo = false;

    PROTOCOL_KEY_TABLE(ChannelInfo)
};

// "data" of a channel query.
struct ChannelInfoData final : IReturnData {
    explicit ChannelInfoData(const cJSON* item = nullptr) { Parse(item); }

    ChannelInfo channelInfo;

    PROTOCOL_KEY_TABLE(ChannelInfoData)
};

// The two options of a channel.
struct ChannelExtra final : IInboundData {
    explicit ChannelExtra(const cJSON* item = nullptr) { Parse(item); }

    bool enablePicture = false;
    bool enableAddInfo = false;

    PROTOCOL_KEY_TABLE(ChannelExtra)
    const char* GetTypeName() const override { return "channelExtra"; }
    bool Validate(std::string& error) const override;
};

// One channel and its device.
struct ChannelAndDeviceInfoRsp final : IReturnData {
    explicit ChannelAndDeviceInfoRsp(const cJSON* item = nullptr) { Parse(item); }

    Channel channel;
    DeviceResponse deviceResponse;

    PROTOCOL_KEY_TABLE(ChannelAndDeviceInfoRsp)
};

struct ChannelAndDeviceInfoRspData final : IReturnData {
    explicit ChannelAndDeviceInfoRspData(const cJSON* item = nullptr) { Parse(item); }

    ChannelAndDeviceInfoRsp channelAndDeviceInfoRsp;

    PROTOCOL_KEY_TABLE(ChannelAndDeviceInfoRspData)
};

// Which channels a query is about.
struct ChannelParamReq final : IInboundData {
    explicit ChannelParamReq(const cJSON* item = nullptr) { Parse(item); }

    bool needZeroChennel = false;
    std::vector<int> channelIdxList;

    PROTOCOL_KEY_TABLE(ChannelParamReq)
    const char* GetTypeName() const override { return "channelParamReq"; }
};

// The channels of one device with the device's name record.
struct ChannelsAndDeviceInfoRsp final : IReturnData {
    explicit ChannelsAndDeviceInfoRsp(const cJSON* item = nullptr) { Parse(item); }

    std::vector<Channel> channelList;
    DeviceNameInfo deviceNameInfo;

    PROTOCOL_KEY_TABLE(ChannelsAndDeviceInfoRsp)
};

struct ChannelsAndDeviceInfoRspData final : IReturnData {
    explicit ChannelsAndDeviceInfoRspData(const cJSON* item = nullptr) { Parse(item); }

    ChannelsAndDeviceInfoRsp channelsAndDeviceInfoRsp;

    PROTOCOL_KEY_TABLE(ChannelsAndDeviceInfoRspData)
};

struct ChannelQueryReq final : IInboundData {
    explicit ChannelQueryReq(const cJSON* item = nullptr) { Parse(item); }

    bool needDeviceResponse = false;

    PROTOCOL_KEY_TABLE(ChannelQueryReq)
    const char* GetTypeName() const override { return "channelQueryReq"; }
};

// One preset; also the element of a preset list reply.
struct PresetInfo final : IInboundData {
    explicit PresetInfo(const cJSON* item = nullptr) { Parse(item); }

    std::string guid;
    std::string name;
    int no = 0;

    PROTOCOL_KEY_TABLE(PresetInfo)
    const char* GetTypeName() const override { return "presetInfo"; }
};

struct PresetInfoListData final : IReturnData {
    explicit PresetInfoListData(const cJSON* item = nullptr) { Parse(item); }

    std::vector<PresetInfo> presetInfoList;

    PROTOCOL_KEY_TABLE(PresetInfoListData)
};

struct PresetList final : IInboundData {
    explicit PresetList(const cJSON* item = nullptr) { Parse(item); }

    std::vector<std::string> guidList;

    PROTOCOL_KEY_TABLE(PresetList)
    const char* GetTypeName() const override { return "presetList"; }
};

struct PresetResult final : IReturnData {
    explicit PresetResult(const cJSON* item = nullptr) { Parse(item); }

    std::string guid;
    std::string code; // text, not a number

    PROTOCOL_KEY_TABLE(PresetResult)
};

struct PresetResultListData final : IReturnData {
    explicit PresetResultListData(const cJSON* item = nullptr) { Parse(item); }

    std::vector<PresetResult> presetResultList;

    PROTOCOL_KEY_TABLE(PresetResultListData)
};

} // namespace protocol
