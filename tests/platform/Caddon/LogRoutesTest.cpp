// The operation-log backup reply: every row of the session's last search,
// built in pieces that join to exactly the envelope the protocol classes
// print for those rows.
#include "platform/Caddon/LogRoutes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "Common/Protocol/Contract/RouteTable.h"
#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/IJSONStruct.h"
#include "platform/Caddon/SessionTable.h"
#include "platform/Caddon/Store.h"
#include "platform/Caddon/UserRepository.h"

using namespace caddon;
namespace routes = protocol::routes;

namespace {

// A multiple of 5, so the system logs, every fifth row, number exactly 600. It is also large
// enough for a full backup to need more than four pieces.
constexpr int kRows = 3000;
constexpr std::int64_t kFirstTime = 1765000000;

// Texts the printer escapes or that look like the reply's own syntax.
const std::vector<std::string> kOddDetails = {
    "quote \" and backslash \\ and slash /",
    "tab\tnew line\ncarriage\rbell\x07",
    "\xE6\x93\x8D\xE4\xBD\x9C\xE6\x97\xA5\xE5\xBF\x97 (Chinese)",
    "\"logDataList\":[]",
    "],\"total\":0}}",
    "",
};

// Drives the two handlers directly, without a server. A search is made first and the backup then
// repeats it for the same session, so the order of the calls is part of what is tested.
class LogRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        StoreOptions options;
        options.path = m_dir.filePath("ServiceData.db").toStdString();
        ASSERT_TRUE(m_store.Open(options));
        std::vector<OpLogRow> rows;
        // The odd texts go into rows 0 to 5 and later rows get a plain "operation i". Times rise
        // by one second per row, so a sort by time has no ties.
        for (int i = 0; i < kRows; ++i) {
            OpLogRow r;
            r.time = kFirstTime + i;
            r.mainType = i % 5 == 0 ? kSystemLog : kOperationLog;
            r.logType = 1300 + i % 7;
            r.userName = "user " + std::to_string(i % 4);
            r.userGuid = "{user-" + std::to_string(i % 4) + "}";
            r.deviceName = "Camera " + std::to_string(i % 9);
            r.deviceCategory = i % 4;
            r.groupName = "Group " + std::to_string(i % 3);
            r.elementName = "Channel " + std::to_string(i % 11);
            r.elementType = i % 3;
            r.detail = i < static_cast<int>(kOddDetails.size()) ? kOddDetails[i] : "operation " + std::to_string(i);
            rows.push_back(std::move(r));
        }
        // One row longer than a whole piece.
        rows[kRows / 2].detail = std::string(CLogRoutes::kBackupPieceBytes + 1000, 'x');
        ASSERT_TRUE(m_routes.repository().InsertMany(rows));
        m_session.sessionId = "backup-session";
        m_session.userGuid = "{user-0}";
    }

    // Passes the same m_session each time, which is how a backup finds the search before it. Any
    // route other than the backup goes to Search.
    HttpReply Call(const routes::Route& route, const std::string& body)
    {
        HttpRequest request;
        request.method = "POST";
        request.body = body;
        const RouteCall call { request, route, {}, &m_session };
        return route.path == routes::kLogBackup.path ? m_routes.Backup(call) : m_routes.Search(call);
    }

    // Each member is built on those above it, so this order must stay: the routes need the store
    // and the sessions, and the sessions need the users.
    QTemporaryDir m_dir;
    CStore m_store;
    CUserRepository m_users { m_store };
    CSessionTable m_sessions { m_users, CSessionTable::Hooks {} };
    CLogRoutes m_routes { m_store, m_sessions };
    SessionInfo m_session;
};

TEST_F(LogRoutesTest, ABackupComesInBoundedPiecesThatJoinToTheWholeEnvelope)
{
    // Bit 1 selects system logs and 3 both kinds, while 0 selects none. The last case shows that
    // an empty result still makes a complete envelope.
    const struct {
        const char* what;
        int logType; // the kinds searched
        const char* sortRole;
        bool descending;
        std::size_t rows;
    } cases[] = {
        { "every row, newest first", 3, "time", true, kRows },
        { "every row by detail", 3, "detail", false, kRows },
        { "system logs only", 1, "time", false, kRows / 5 },
        { "no row", 0, "time", true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Asks for page 1 of 50 rows on purpose: the backup must keep the conditions and the sort
        // order but ignore the paging.
        const std::string search = std::string("{\"logCodition\":{\"isQuery\":true,\"logQueryCondition\":{"
                                               "\"userGUIDList\":[],\"logType\":")
            + std::to_string(c.logType)
            + "},\"logFilterCondition\":{\"pageSize\":50,"
              "\"pageNo\":1,\"sortRole\":\""
            + c.sortRole + "\",\"descending\":" + (c.descending ? "true" : "false") + "}}}";
        // Must succeed before the backup, whose empty body carries no conditions of its own.
        ASSERT_NE(Call(routes::kLogSearch, search).body.find("\"code\":\"0-0\""), std::string::npos);
        const HttpReply reply = Call(routes::kLogBackup, std::string());
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.body.empty());
        // Two pieces are the minimum even without rows. The content travels in pieces alone, so
        // body stays empty.
        ASSERT_GE(reply.pieces.size(), 2u);
        std::string joined;
        for (const std::string& piece : reply.pieces) {
            // No piece beyond its bound, unless it is the one long row.
            EXPECT_TRUE(piece.size() <= CLogRoutes::kBackupPieceBytes
                || piece.find(std::string(1000, 'x')) != std::string::npos)
                << piece.size();
            joined += piece;
        }
        if (c.rows == kRows) {
            EXPECT_GT(reply.pieces.size(), 4u);
        }

        // The joined text, read with the protocol classes and printed again
        // whole, gives the same bytes.
        auto data = std::make_shared<protocol::LogFilterConditionSupportedData>();
        // The envelope shares data with the test, so Parse fills the object that the checks below
        // read.
        protocol::ReturnData envelope(data);
        ASSERT_TRUE(envelope.Parse(joined));
        EXPECT_EQ(protocol::ErrorCode2Str(envelope.code), "0-0");
        // Comparing bytes also catches what a tolerant parser might accept, such as different
        // escaping or field order at the seams between pieces.
        EXPECT_EQ(SuccessReply(data).body, joined);
        ASSERT_EQ(data->logDataList.size(), c.rows);
        // The backup describes itself as a single page: total and pageSize both equal the row
        // count, 600 for the system logs, not the 50 searched for.
        EXPECT_EQ(data->total, static_cast<int>(c.rows));
        EXPECT_EQ(data->pageSize, static_cast<int>(c.rows));
        EXPECT_EQ(data->pageNo, 1);
        if (c.rows == 0) {
            continue;
        }
        EXPECT_FALSE(data->logFilterConditionSupported.userNameList.empty());
        std::vector<std::string> keys;
        for (const protocol::LogData& row : data->logDataList)
            keys.push_back(std::string(c.sortRole) == "detail" ? row.detailInfo : row.time);
        // Walking backwards turns a descending list into an ascending one, so a single sortedness
        // check serves both directions.
        EXPECT_TRUE(
            c.descending ? std::is_sorted(keys.rbegin(), keys.rend()) : std::is_sorted(keys.begin(), keys.end()));
        // Only the searches for both kinds hold all six odd texts; a system-only search would
        // return just rows 0 and 5 of them.
        if (c.logType == 3) {
            std::size_t odd = 0;
            // Each stored detail adds 1 if it is one of the odd texts and 0 otherwise, since the
            // list has no duplicates. The empty text counts too, as no other row has an empty
            // detail.
            for (const protocol::LogData& row : data->logDataList)
                odd += std::count(kOddDetails.begin(), kOddDetails.end(), row.detailInfo);
            EXPECT_EQ(odd, kOddDetails.size()) << "every odd text arrives as stored";
        }
    }
}

} // namespace
