/*
 * Checks the log sink in the two states where it cannot do its work. Without a logged-in user, it
 * empties the caller's strings and sets the last error. With the network marked abnormal, each
 * record yields one error entry.
 */
#include "src/Calvia/FW/logs/LocalLogDelegate.h"

#include <gtest/gtest.h>

#include "platform/Base/Error.h"
#include "src/Calvia/FW/logical/HttpRequest.h"
#include "tests/Common/CommonMethod/LogCapture.h"

namespace {

using clientframework::CLocalLogDelegate;

TEST(LocalLogDelegate, NamesNoUserBeforeALogIn)
{
    CLocalLogDelegate sink;
    testsupport::LogCapture log;
    std::string guid = "stale";
    std::string name = "stale";
    // Cleared first, so that 2 and 1 below can only come from this call.
    Base::Error::SetLastError(0, 0);
    EXPECT_FALSE(sink.getLogUser(guid, name));
    EXPECT_EQ(guid, "");
    EXPECT_EQ(name, "");
    EXPECT_EQ(Base::Error::GetLastError().module, 2);
    EXPECT_EQ(Base::Error::GetLastError().code, 1);
    EXPECT_TRUE(log.hasError("Faild to get current user info."));
}

TEST(LocalLogDelegate, ARecordTheServiceCannotTakeIsLoggedWithItsErrorAndDropped)
{
    CLocalLogDelegate sink;
    CHTTPBreaker::setNetworkAbnormal();
    testsupport::LogCapture log;
    sink.sendLog("{\"log\":{}}");
    sink.sendLog("");
    // Cleared before the first ASSERT, so a failed check cannot leave the mark set for later
    // tests.
    CHTTPBreaker::clearNetworkAbnormal();
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].message, "Faild to send log request. Body: [{\"log\":{}}]. Error code: [2-801]");
    EXPECT_EQ(errors[1].message, "Faild to send log request. Body: []. Error code: [2-801]");
}

} // namespace
