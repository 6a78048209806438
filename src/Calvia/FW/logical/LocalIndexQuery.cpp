/*
 * Builds the WHERE pieces of the index queries and runs them on the local database. Values are
 * appended in the order of their "?" marks, so cameraFilter must be called before timeRange when
 * its text comes first.
 */
#include "src/Calvia/FW/logical/LocalIndexQuery.h"

#include "platform/Base/TimeUtil.h"
#include "src/Calvia/FW/utilities/LocalDatabase.h"

namespace clientframework {

std::string LocalIndexQuery::timeRange(std::int64_t from, std::int64_t to, Ostrel::CSQLite3Params& params)
{
    // OccurTime is compared as date-time text, and both ends belong to the range.
    params.emplace_back(Base::TimeUtil::TimeT2StrDatetime(static_cast<std::time_t>(from)));
    params.emplace_back(Base::TimeUtil::TimeT2StrDatetime(static_cast<std::time_t>(to)));
    return " AND OccurTime >= ? AND OccurTime <= ?";
}

std::string LocalIndexQuery::cameraFilter(const std::vector<std::string>& cameraIds, Ostrel::CSQLite3Params& params)
{
    // A condition that is never true keeps the statement valid and returns no rows.
    if (cameraIds.empty()) {
        return "(1 != 1)";
    }
    std::string filter = "CameraID IN (";
    for (std::size_t i = 0; i < cameraIds.size(); ++i) {
        filter += i ? ", ?" : "?";
        params.emplace_back(cameraIds[i]);
    }
    return filter + ")";
}

void LocalIndexQuery::run(const std::string& sql, const Ostrel::CSQLite3Params& params,
                          Ostrel::CSQLite3Recordset& rs)
{
    CLocalDatabase::getInstance().query(sql, params, rs);
}

} // namespace clientframework
