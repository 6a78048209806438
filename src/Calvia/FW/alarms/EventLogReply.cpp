/*
 * Turns one device reply into log rows and decides whether the camera must be asked again.
 * readEventLogReply checks the status and the match count first, then appends a row per record
 * until the shared cap is reached, and finally works out the next position. The rows vector is
 * carried over from reply to reply, so the cap counts what earlier calls have added as well.
 */
#include "src/Calvia/FW/alarms/EventLogReply.h"

#include <limits>

#include <QtCore/QDebug>

#include "platform/Base/StringUtil.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Dravex/Dravex.h"
#include "platform/Quarrin/EventKeldaProtoWraper.h"

namespace clientframework {

namespace {

constexpr char kItemPath[] = "matchList/searchMatchItem";
constexpr char kTimePath[] = "matchList/searchMatchItem/logDescriptor/StartDateTime";
constexpr char kMetaPath[] = "matchList/searchMatchItem/logDescriptor/metaId";
constexpr char kLocalIdPath[] = "matchList/searchMatchItem/logDescriptor/localID";
constexpr char kUserPath[] = "matchList/searchMatchItem/logDescriptor/userName";
constexpr char kIpPath[] = "matchList/searchMatchItem/logDescriptor/ipAddress";

// A decimal count in [0, max]: digits only (one leading "+" allowed, as a
// device may write it), no overflow.
bool countIn(const std::string& text, int max, int& out)
{
    // Ten characters are at most 9999999999, which fits a long long, so std::stoll cannot throw
    // once the digits are checked. With max 100, "+100" gives 100, while "101", "+" and "-1" are
    // refused and leave out untouched.
    if (text.empty() || text.size() > 10)
        return false;
    std::size_t i = text[0] == '+' ? 1 : 0;
    if (i == text.size() || text.find_first_not_of("0123456789", i) != std::string::npos)
        return false;
    const long long n = std::stoll(text.substr(i));
    if (n > max)
        return false;
    out = static_cast<int>(n);
    return true;
}

} // namespace

std::string eventLogMetaIdOf(int majorType)
{
    std::string meta = MIXEP_LOG_META_PREFIX;
    switch (majorType) {
    case 1:
        return meta + "/Operation";
    case 2:
        return meta + "/Event";
    case 3:
        return meta + "/Other";
    default:
        return meta;
    }
}

std::string eventLogLocalTime(const std::string& utcText)
{
    // The value -1 marks a text that could not be converted.
    const std::time_t t = Base::TimeUtil::StrUTCDatetime2TimeT(utcText);
    return t == static_cast<std::time_t>(-1) ? utcText : Base::TimeUtil::TimeT2StrDatetime(t);
}

// The position must not be negative, or the overflow check near the end would itself overflow.
EventLogReplyOutcome readEventLogReply(const quarrin::EventKeldaProtoWraper& reply, int position,
    const EventSearchCondition& condition, const EventNameTable& classNames, const EventNameTable& typeNames,
    std::vector<EventLogRecord>& rows)
{
    // The defaults mean "stop", so each early return ends this camera's search. nextPosition is
    // then 0 and has a meaning only when more is true.
    EventLogReplyOutcome outcome;
    if (reply.get_value("responseStatus", "") != "true")
        return outcome;
    const std::string status = reply.get_value("responseStatusStrg", "");
    if (status == "NO MATCHES")
        return outcome;
    // The device was asked for at most kEventLogResultsPerReply records; another
    // count is not a reply to this request and ends the camera's search.
    int matches = 0;
    if (!countIn(reply.get_value("numOfMatches", ""), kEventLogResultsPerReply, matches)) {
        qInfo() << "Kelda numOfMatches error!, numOfMatches:"
                << QString::fromStdString(reply.get_value("numOfMatches", ""));
        return outcome;
    }
    const int count = reply.get_indexCnt(kItemPath);
    // Reserves double the need, so that a long search does not reallocate on every reply. With 90
    // rows, capacity 100 and 50 new records, 140 exceeds 100 and room for 280 is reserved.
    if (rows.size() + static_cast<std::size_t>(count) >= rows.capacity())
        rows.reserve(2 * (rows.size() + static_cast<std::size_t>(count)));
    for (int i = 0; i < count; ++i) {
        // Tested before a record is read, so exactly 10000 records leave overCap false. With 9990
        // rows and 20 records, ten are added and the eleventh sets the flag; more stays false.
        if (rows.size() >= static_cast<std::size_t>(kMaxEventLogRows)) {
            outcome.overCap = true;
            return outcome;
        }
        EventLogRecord row;
        row.time = eventLogLocalTime(reply.get_valueByIndex(kTimePath, i));
        const std::string meta = reply.get_valueByIndex(kMetaPath, i);
        const std::vector<std::string> parts = Base::StringUtil::SplitString(meta, "/");
        std::string logClass;
        std::string logType;
        // "a/Operation/localLogin" gives the class "Operation" and the type "localLogin". A
        // shorter identifier is logged, and its row is still added with both names empty.
        if (parts.size() >= 3) {
            logClass = parts[1];
            logType = parts[2];
        } else {
            qInfo().noquote() << "Kelda MetaID error!, MetaID: " + QString::fromStdString(meta);
        }
        row.majorTypeName = eventLogName(classNames, logClass).toUtf8().toStdString();
        row.minorTypeName = eventLogName(typeNames, logType).toUtf8().toStdString();
        row.objectName = condition.cameraName;
        row.localId = reply.get_valueByIndex(kLocalIdPath, i);
        row.userName = reply.get_valueByIndex(kUserPath, i);
        row.ipAddress = reply.get_valueByIndex(kIpPath, i);
        rows.push_back(std::move(row));
        ++outcome.rowsAdded;
    }
    // "OK" gives the last records; a reply that adds no row would only be
    // asked again at the same position.
    outcome.more = status != "OK" && outcome.rowsAdded > 0 && matches > 0
        && matches <= std::numeric_limits<int>::max() - position;
    // Moves on by the device's own match count, not by the rows added: position 100 with 40
    // matches continues at 140.
    outcome.nextPosition = outcome.more ? position + matches : position;
    return outcome;
}

} // namespace clientframework
