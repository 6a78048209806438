#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Ostrel/SQLite3Conn.h"

namespace clientframework {

// The statement pieces that both local index tables share: the camera
// filter and the time range as bound values, and the runs of a list query.
class LocalIndexQuery final {
public:
    // Camera ids per statement: well below the bound-value limit of the
    // database library, whatever its build.
    static constexpr std::size_t kCamerasPerStatement = 500;

    // " AND OccurTime >= ? AND OccurTime <= ?" with the two times.
    static std::string timeRange(std::int64_t from, std::int64_t to, Ostrel::CSQLite3Params& params);
    // "(1 != 1)" for no camera, else "CameraID IN (?, ...)" with the ids.
    static std::string cameraFilter(const std::vector<std::string>& cameraIds, Ostrel::CSQLite3Params& params);
    // Runs `select` + filter + range for each slice of the camera list and
    // hands every row to `fill`, in the order the database gives them.
    template <typename Fill>
    static void forEachCameraRow(const std::string& select, const std::vector<std::string>& cameraIds,
                                 std::int64_t from, std::int64_t to, Fill&& fill);

private:
    static void run(const std::string& sql, const Ostrel::CSQLite3Params& params, Ostrel::CSQLite3Recordset& rs);
};

template <typename Fill>
void LocalIndexQuery::forEachCameraRow(const std::string& select, const std::vector<std::string>& cameraIds,
                                       std::int64_t from, std::int64_t to, Fill&& fill)
{
    std::size_t begin = 0;
    do {
        const std::size_t end = std::min(cameraIds.size(), begin + kCamerasPerStatement);
        const std::vector<std::string> slice(cameraIds.begin() + static_cast<std::ptrdiff_t>(begin),
                                             cameraIds.begin() + static_cast<std::ptrdiff_t>(end));
        Ostrel::CSQLite3Params params;
        std::string sql = select + cameraFilter(slice, params);
        sql += timeRange(from, to, params);
        Ostrel::CSQLite3Recordset rs;
        run(sql, params, rs);
        for (; !rs.IsEOF(); rs.Next()) {
            fill(rs);
        }
        begin = end;
    } while (begin < cameraIds.size());
}

} // namespace clientframework
