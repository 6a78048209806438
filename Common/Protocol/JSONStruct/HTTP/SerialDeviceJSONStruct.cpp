/*
 * Binds the JSON keys of the serial device bodies to their members: the port search, the
 * temperature parameters as sent and as reported, and the hot-plug notice. The tables are built on
 * the first call of Keys and shared by all instances of a type. Keys and members carry the same
 * names letter for letter, and the strings are what travels, so respelling one changes the JSON
 * format even if the member is renamed with it.
 */
#include "Common/Protocol/JSONStruct/HTTP/SerialDeviceJSONStruct.h"

#include "Common/Protocol/JSONStruct/ParseJSONUtil/KeyTable.h"

namespace protocol {

// Port settings and decoder settings lie side by side in one flat object, without nesting. The key
// "crcRepalyMode" has to stay spelt exactly like this for both sides to match.
PROTOCOL_KEY_TABLE_METHODS(SearchComDeviceReq)

const KeyTable<SearchComDeviceReq>& SearchComDeviceReq::Keys()
{
    using T = SearchComDeviceReq;
    static const KeyTable<T> keys({
        {"comPort", &T::comPort},
        {"baudRate", &T::baudRate},
        {"byteSize", &T::byteSize},
        {"stopBits", &T::stopBits},
        {"parity", &T::parity},
        {"decoderType", &T::decoderType},
        {"decoderAddr", &T::decoderAddr},
        {"crcRepalyMode", &T::crcRepalyMode},
    });
    return keys;
}

// The two analog outputs are told apart by the suffix 1 or 2, each with a start temperature, an
// end temperature and an output mode, so a change to one group usually concerns the other.
PROTOCOL_KEY_TABLE_METHODS(ComDeviceTempParamReq)

const KeyTable<ComDeviceTempParamReq>& ComDeviceTempParamReq::Keys()
{
    using T = ComDeviceTempParamReq;
    static const KeyTable<T> keys({
        {"colorMode", &T::colorMode},
        {"emissivity", &T::emissivity},
        {"slope", &T::slope},
        {"tempUnit", &T::tempUnit},
        {"reponseTime", &T::reponseTime},
        {"csignalattenuationratio", &T::csignalattenuationratio},
        {"aimingLaserMode", &T::aimingLaserMode},
        {"upperLimitAlarm", &T::upperLimitAlarm},
        {"lowerLimitAlarm", &T::lowerLimitAlarm},
        {"alarmdeadbandcoefficientsetup", &T::alarmdeadbandcoefficientsetup},
        {"analogSpanStartTemp1", &T::analogSpanStartTemp1},
        {"analogSpanEndTemp1", &T::analogSpanEndTemp1},
        {"analogOutputMode1", &T::analogOutputMode1},
        {"analogSpanStartTemp2", &T::analogSpanStartTemp2},
        {"analogSpanEndTemp2", &T::analogSpanEndTemp2},
        {"analogOutputMode2", &T::analogOutputMode2},
    });
    return keys;
}

// Repeats the sixteen keys of ComDeviceTempParamReq and adds lowerDeviceTemp, upperDeviceTemp and
// errorCode. The tables are independent, so a parameter added to one does not appear in the other
// by itself.
PROTOCOL_KEY_TABLE_METHODS(ComDeviceTempParam)

const KeyTable<ComDeviceTempParam>& ComDeviceTempParam::Keys()
{
    using T = ComDeviceTempParam;
    static const KeyTable<T> keys({
        {"colorMode", &T::colorMode},
        {"emissivity", &T::emissivity},
        {"slope", &T::slope},
        {"tempUnit", &T::tempUnit},
        {"reponseTime", &T::reponseTime},
        {"csignalattenuationratio", &T::csignalattenuationratio},
        {"aimingLaserMode", &T::aimingLaserMode},
        {"upperLimitAlarm", &T::upperLimitAlarm},
        {"lowerLimitAlarm", &T::lowerLimitAlarm},
        {"alarmdeadbandcoefficientsetup", &T::alarmdeadbandcoefficientsetup},
        {"analogSpanStartTemp1", &T::analogSpanStartTemp1},
        {"analogSpanEndTemp1", &T::analogSpanEndTemp1},
        {"analogOutputMode1", &T::analogOutputMode1},
        {"analogSpanStartTemp2", &T::analogSpanStartTemp2},
        {"analogSpanEndTemp2", &T::analogSpanEndTemp2},
        {"analogOutputMode2", &T::analogOutputMode2},
        {"lowerDeviceTemp", &T::lowerDeviceTemp},
        {"upperDeviceTemp", &T::upperDeviceTemp},
        {"errorCode", &T::errorCode},
    });
    return keys;
}

// The port goes under "comPort", the same key that SearchComDeviceReq uses for it.
PROTOCOL_KEY_TABLE_METHODS(SerialPortHotPlugEventNotify)

const KeyTable<SerialPortHotPlugEventNotify>& SerialPortHotPlugEventNotify::Keys()
{
    using T = SerialPortHotPlugEventNotify;
    static const KeyTable<T> keys({
        {"comPort", &T::comPort},
        {"change", &T::change},
    });
    return keys;
}

} // namespace protocol
