#pragma once

// Typed temperature requests: the real-time request of a camera, the history
// of one rule, its size (the records then arrive as "HistoricalTempMessage"
// pushes), its export into a file of the service's export folder, and the
// catalogue of devices, channels and rules with stored history. The fourth
// text of the first four is kept for the callers' sake and not sent.

#include <string>

namespace protocol {
struct HistoricalDataData;
struct HistoricalTempDataData;
struct HistoricalTempDataLongTime;
struct HistoricalTempDataReq;
struct RealTimeDataReq;
struct ReturnData;
struct TempDataIsExport;
} // namespace protocol

namespace tirel {

class CRealTimeTempComm final {
public:
    // `env` gets the envelope's code and message; it carries no data.
    static bool request(protocol::ReturnData& env, const std::string& id, const protocol::RealTimeDataReq& req,
                        const std::string& unused);
};

class CHistoricalTempComm final {
public:
    static bool request(protocol::HistoricalTempDataData& out, const std::string& target,
                        const protocol::HistoricalTempDataReq& req, const std::string& unused);
};

class CHistoricalTempLongTimeComm final {
public:
    static bool request(protocol::HistoricalTempDataLongTime& out, const std::string& target,
                        const protocol::HistoricalTempDataReq& req, const std::string& unused);
};

class CHistoricalTempExportComm final {
public:
    static bool request(protocol::TempDataIsExport& out, const std::string& target,
                        const protocol::HistoricalTempDataReq& req);
};

class CHistoricalRulerComm final {
public:
    static bool request(protocol::HistoricalDataData& out);
};

} // namespace tirel
