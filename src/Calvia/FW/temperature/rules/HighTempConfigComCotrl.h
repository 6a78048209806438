#pragma once

// The high-temperature parameters through the local service, which forwards
// them to the device. The service's bodies hold temperatures, emissivity and
// slope as integers in thousandths and number the units 1 Celsius,
// 2 Fahrenheit, 3 Kelvin; this layer turns them into the dialog's record and
// back. A failed exchange leaves the last error {1, 1}; a device that
// answered with an error code leaves {1, that code}. Any thread: every call
// builds its own bodies.

#include "src/Calvia/FW/temperature/rules/HighTempConfigBaseCotrl.h"

class QWidget;

namespace protocol {
struct ComDeviceTempParam;
struct ComDeviceTempParamReq;
} // namespace protocol

namespace clientframework {

class CHighTempConfigComCotrl final : public CHighTempConfigBaseCotrl {
public:
    // The parent window is kept for the messages of a later caller, never
    // owned.
    explicit CHighTempConfigComCotrl(QWidget* parent);

    bool getTempParam(HighTempConfigParam& out, std::string deviceId) override;
    // The two settings the record does not hold (the aiming laser and the
    // alarm dead band) are left out of the body, so the device keeps them.
    bool setTempParam(std::string deviceId, const HighTempConfigParam& in) override;

    // The conversions, shared with the tests.
    static void fromReply(const protocol::ComDeviceTempParam& reply, HighTempConfigParam& out);
    static void toRequest(const HighTempConfigParam& in, protocol::ComDeviceTempParamReq& req);

private:
    QWidget* m_pParent;
};

} // namespace clientframework
