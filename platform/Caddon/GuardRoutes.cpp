/*
 * Answers requests to read and change the arming of added devices, and to list and switch their
 * alarm outputs. Both classes take rows from the device repository, filter or refuse them through
 * the access object, and ask for the device's present online state before a change. Stored state
 * is written through the repository's store; nothing here sends a command to a device. The arming
 * change judges its items one by one, while the output switch stops at the first failed check.
 */
#include "platform/Caddon/GuardRoutes.h"

#include <easylogging++.h>

#include "Common/Protocol/Contract/Constants.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/AlarmOutputJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/GuardJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "platform/Caddon/DeviceRepository.h"
#include "platform/Caddon/DeviceSite.h"
#include "platform/Caddon/ResourceAccess.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"

namespace caddon {

namespace {

namespace c = protocol::contract;
namespace e = deviceerror;

// An empty reason leaves the text without a colon, as happens when the body could not be parsed at
// all.
HttpReply BadBody(const char* wireName, const std::string& why = std::string())
{
    std::string text = std::string("the ") + wireName + " body is missing or not valid";
    if (!why.empty())
        text += ": " + why;
    return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, text);
}

// Forms the same kind of "module-code" text that a result item carries for device errors, such as
// 17-4501, because one refused item must not turn the whole reply into an error envelope.
std::string ForbiddenText()
{
    return std::to_string(c::kServiceModule) + "-" + std::to_string(c::kCodeForbidden);
}

} // namespace

// Both arguments are kept by reference, so they must outlive this object.
CGuardRoutes::CGuardRoutes(CDeviceRepository& devices, const CResourceAccess& access)
    : m_devices(devices), m_access(access)
{
}

HttpReply CGuardRoutes::List(const RouteCall& call)
{
    const SessionInfo& session = *call.session;
    // Asked once, so a user who sees everything costs no access lookup per device.
    const bool all = m_access.SeesAll(session);
    auto data = std::make_shared<protocol::DeviceGuardStateListData>();
    for (const DeviceRow& row : m_devices.All()) {
        if (!all && !m_access.Sees(session, AccessGuidsOf(m_devices.store(), row.guid)))
            continue;
        // Read once per row so that the guard flag and the code cannot disagree.
        const bool online = DeviceOnlineNow(row);
        protocol::DeviceGuardState state;
        state.guid = row.guid;
        state.name = row.alias;
        state.deviceCategory = row.category;
        state.autoGuard = row.autoGuard;
        // Arming counts as in force only while the device is online. A device stored as armed but
        // offline gives autoGuard true, guard false and the unreachable code.
        state.guard = online && row.autoGuard;
        state.code = online ? std::string(c::kSuccessCode) : e::PairText(e::kUnreachable);
        data->deviceGuardStateList.push_back(std::move(state));
    }
    return SuccessReply(data);
}

HttpReply CGuardRoutes::Modify(const RouteCall& call)
{
    protocol::DeviceGuard body;
    std::string why;
    // Validation runs only on a parsed body, so the reason is filled at most by the second test.
    if (!protocol::TParseJSONStr(body, call.request.body) || !body.Validate(why))
        return BadBody(body.GetTypeName(), why);
    const SessionInfo& session = *call.session;

    // Every item is decided first; the accepted ones are stored together.
    struct Accepted {
        std::string guid;
        bool autoGuard;
    };
    std::vector<Accepted> accepted;
    auto data = std::make_shared<protocol::GuardResultListData>();
    for (const protocol::Guard& guard : body.guardList) {
        protocol::GuardResult result;
        result.deviceGuid = guard.deviceGuid;
        const std::optional<DeviceRow> row = m_devices.Find(guard.deviceGuid);
        // The order decides which code is reported: a device that is gone, then a missing
        // permission, then an offline device. A forbidden device therefore never shows whether it
        // is online.
        if (!row) {
            result.errorCode = e::PairText(e::kGone);
        } else if (!m_access.Holds(session, c::kFuncDeviceParamCfg, AccessGuidsOf(m_devices.store(), row->guid))) {
            result.errorCode = ForbiddenText();
        } else if (!DeviceOnlineNow(*row)) {
            result.errorCode = e::PairText(e::kUnreachable);
        } else {
            result.guard = guard.autoGuard;
            result.errorCode = c::kSuccessCode;
            // A device listed twice is accepted twice; the writes run in list order, so the later
            // entry is applied last.
            accepted.push_back({row->guid, guard.autoGuard});
        }
        data->guardResultList.push_back(std::move(result));
    }
    if (!accepted.empty()) {
        const bool stored = m_devices.store().Write("guards", [&accepted](Ostrel::CSQLite3Conn& db) {
            for (const Accepted& a : accepted)
                devicestore::SetGuard(db, a.guid, a.autoGuard, a.autoGuard);
            return true;
        });
        // A failed write replaces the whole result list, since its success codes would no longer
        // be true.
        if (!stored)
            return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, "the arming could not be stored");
    }
    // The envelope reports success even if every item was refused; the caller has to read each
    // item's errorCode.
    return SuccessReply(data);
}

CAlarmOutputRoutes::CAlarmOutputRoutes(CDeviceRepository& devices, const CResourceAccess& access)
    : m_devices(devices), m_access(access)
{
}

HttpReply CAlarmOutputRoutes::List(const RouteCall& call)
{
    const SessionInfo& session = *call.session;
    const bool all = m_access.SeesAll(session);
    auto data = std::make_shared<protocol::AlarmOutputInfoData>();
    for (const DeviceRow& row : m_devices.All()) {
        if (!all && !m_access.Sees(session, AccessGuidsOf(m_devices.store(), row.guid)))
            continue;
        const simsite::Site::DeviceRef site = SiteDeviceOf(row);
        // The outputs are described by the site, so a device without one adds nothing to the list,
        // even when rows are held for it.
        if (!site)
            continue;
        // Fetched once per device, outside the output loop. An output with no held row keeps the
        // default state of its parameter.
        const std::vector<AlarmOutputRow> held = m_devices.AlarmOutputs(row.guid);
        for (const simsite::AlarmOutput& output : site->alarmOutputs) {
            protocol::AlarmOutputParam param;
            param.id = output.no;
            param.guid = output.guid;
            param.name = output.name;
            param.deviceGuid = row.guid;
            param.deviceIp = row.address;
            // Held rows are matched by the output's place on its device.
            for (const AlarmOutputRow& h : held)
                if (h.id == output.no)
                    param.state = h.state;
            data->alarmOutputInfo.alarmOutputParamList.push_back(std::move(param));
        }
    }
    return SuccessReply(data);
}

HttpReply CAlarmOutputRoutes::Control(const RouteCall& call)
{
    protocol::AlarmOutputControl body;
    std::string why;
    if (!protocol::TParseJSONStr(body, call.request.body) || !body.Validate(why))
        return BadBody(body.GetTypeName(), why);
    // The device comes first and the output second; at() throws if the route supplied fewer
    // parameters.
    const std::string& deviceGuid = call.params.at(0);
    const std::string& outputGuid = call.params.at(1);
    const std::optional<DeviceRow> row = m_devices.Find(deviceGuid);
    if (!row)
        return EnvelopeReply(e::kModule, e::kGone, "unknown device");
    if (!m_access.Holds(*call.session, c::kFuncAlarmOutputControl, AccessGuidsOf(m_devices.store(), row->guid)))
        return EnvelopeReply(c::kServiceModule, c::kCodeForbidden, "permission refused");
    const simsite::Site::DeviceRef site = SiteDeviceOf(*row);
    const simsite::AlarmOutput* output = site ? site->alarmOutput(outputGuid) : nullptr;
    // A caller may name the output by the held row's GUID, which can differ from the site's. The
    // row's id then leads to the output: a held row with id 2 selects the site output whose no is
    // 2.
    if (site && !output) {
        // The GUID of the row the service holds for the output.
        for (const AlarmOutputRow& h : m_devices.AlarmOutputs(row->guid))
            if (h.guid == outputGuid)
                for (const simsite::AlarmOutput& o : site->alarmOutputs)
                    if (o.no == h.id)
                        output = &o;
    }
    // Also reached when the device has no site, because no output can be found then.
    if (!output)
        return EnvelopeReply(e::kModule, e::kUnknownAlarmOutput, "unknown alarm output");
    if (!DeviceOnlineNow(*row))
        return EnvelopeReply(e::kModule, e::kUnreachable, "the device does not answer");
    AlarmOutputRow wanted;
    // These are the site's values, but they reach the table only when a row is inserted; the
    // update changes the state alone and leaves a held GUID as it was.
    wanted.guid = output->guid;
    wanted.deviceGuid = row->guid;
    wanted.id = output->no;
    wanted.name = output->name;
    wanted.state = body.enable;
    const bool stored = m_devices.store().Write("alarm output", [&wanted](Ostrel::CSQLite3Conn& db) {
        // The row of the output's place on its device, made on its first switch.
        db.Execute("UPDATE alarm_outputs SET state = ? WHERE device_guid = ? AND id = ?",
                   {wanted.state, wanted.deviceGuid, wanted.id});
        // SQLite's changes() counts the rows of the latest write on this connection, so nothing
        // may be written between the update and this query. Setting a state that is already stored
        // still counts as 1, so 0 means that no row exists.
        Ostrel::CSQLite3Recordset rs;
        db.Execute("SELECT changes()", rs);
        if (rs.GetInt(0) == 0)
            devicestore::InsertAlarmOutput(db, wanted);
        return true;
    });
    if (!stored)
        return EnvelopeReply(c::kServiceModule, c::kCodeBadRequest, "the switch state could not be stored");
    LOG(INFO) << "An alarm output was switched. [device-" << row->guid << "] [output-" << output->no << "] [on-"
              << (body.enable ? 1 : 0) << "]";
    return SuccessReply();
}

} // namespace caddon
