/*
 * Maps the service's system-wide settings to JSON keys, for reading and for writing.
 * SystemResponse and SystemConfigAdd share fifteen keys, so reported values can be carried over
 * into a write request. SystemConfigAdd has one table for parsing and another for building, since
 * a table's entry order is the order in which its keys are written. A new shared setting therefore
 * has to go into SystemResponse::Keys and both SystemConfigAdd tables.
 */
#include "Common/Protocol/JSONStruct/HTTP/SystemConfigJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

PROTOCOL_KEY_TABLE_METHODS(ServerDisks)

const KeyTable<ServerDisks>& ServerDisks::Keys()
{
    using T = ServerDisks;
    static const KeyTable<T> keys(
        { { "diskName", &T::diskName }, { "diskSize", &T::diskSize }, { "diskUsedSize", &T::diskUsedSize } },
        KeyRecording::None);
    return keys;
}

// Serves Parse. A setting missing here would not be read from a body, even if BuildKeys writes it.
const KeyTable<SystemConfigAdd>& SystemConfigAdd::Keys()
{
    using T = SystemConfigAdd;
    static const KeyTable<T> keys({
        { "uLogRetentionTime", &T::uLogRetentionTime },
        { "isEnableTempSave", &T::isEnableTempSave },
        { "uTempDataSaveInterval", &T::uTempDataSaveInterval },
        { "uPyrometerTempSaveInterval", &T::uPyrometerTempSaveInterval },
        { "uNetworkPerfor", &T::uNetworkPerfor },
        { "isEnableAlarmPicSave", &T::isEnableAlarmPicSave },
        { "diskName", &T::diskName },
        { "uTempUnit", &T::uTempUnit },
        { "comPort", &T::comPort },
        { "baudRate", &T::baudRate },
        { "byteSize", &T::byteSize },
        { "stopBits", &T::stopBits },
        { "parity", &T::parity },
        { "decoderType", &T::decoderType },
        { "crcRepalyMode", &T::crcRepalyMode },
    });
    return keys;
}

// Serves Build with the same fifteen keys, but "isEnableTempSave" moves from second place to
// fourth, behind the two save intervals. A setting missing here would stay out of the built body,
// though Parse still reads it.
const KeyTable<SystemConfigAdd>& SystemConfigAdd::BuildKeys()
{
    using T = SystemConfigAdd;
    static const KeyTable<T> keys({
        { "uLogRetentionTime", &T::uLogRetentionTime },
        { "uTempDataSaveInterval", &T::uTempDataSaveInterval },
        { "uPyrometerTempSaveInterval", &T::uPyrometerTempSaveInterval },
        { "isEnableTempSave", &T::isEnableTempSave },
        { "uNetworkPerfor", &T::uNetworkPerfor },
        { "isEnableAlarmPicSave", &T::isEnableAlarmPicSave },
        { "diskName", &T::diskName },
        { "uTempUnit", &T::uTempUnit },
        { "comPort", &T::comPort },
        { "baudRate", &T::baudRate },
        { "byteSize", &T::byteSize },
        { "stopBits", &T::stopBits },
        { "parity", &T::parity },
        { "decoderType", &T::decoderType },
        { "crcRepalyMode", &T::crcRepalyMode },
    });
    return keys;
}

// The constructor calls this with a null item by default, so ParseMembers has to accept null.
void SystemConfigAdd::Parse(const cJSON* item) { ParseMembers(*this, item); }

cJSON* SystemConfigAdd::Build() const
{
    // The object goes in twice: for its member values and, through the cast, as the base that
    // carries its key filter.
    return BuildKeys().Build(*this, static_cast<const SerializationIgnoreItemFeatures&>(*this));
}

PROTOCOL_KEY_TABLE_METHODS(SystemResponse)

const KeyTable<SystemResponse>& SystemResponse::Keys()
{
    using T = SystemResponse;
    // Sixteen keys: the fifteen of SystemConfigAdd and, after "diskName", the list of disks on
    // offer, which has no place in the write request.
    static const KeyTable<T> keys({
        { "uLogRetentionTime", &T::uLogRetentionTime },
        { "isEnableTempSave", &T::isEnableTempSave },
        { "uTempDataSaveInterval", &T::uTempDataSaveInterval },
        { "uPyrometerTempSaveInterval", &T::uPyrometerTempSaveInterval },
        { "uNetworkPerfor", &T::uNetworkPerfor },
        { "isEnableAlarmPicSave", &T::isEnableAlarmPicSave },
        { "diskName", &T::diskName },
        { "serverDisksInfo", &T::serverDisksInfo, Record::No },
        { "uTempUnit", &T::uTempUnit },
        { "comPort", &T::comPort },
        { "baudRate", &T::baudRate },
        { "byteSize", &T::byteSize },
        { "stopBits", &T::stopBits },
        { "parity", &T::parity },
        { "decoderType", &T::decoderType },
        { "crcRepalyMode", &T::crcRepalyMode },
    });
    return keys;
}

PROTOCOL_KEY_TABLE_METHODS(SystemResponseData)

const KeyTable<SystemResponseData>& SystemResponseData::Keys()
{
    using T = SystemResponseData;
    static const KeyTable<T> keys({ { "systemResponse", &T::systemResponse } });
    return keys;
}

} // namespace protocol
