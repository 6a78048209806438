#pragma once

#include <gtest/gtest.h>

#include "src/Calvia/FW/logical/HttpRequest.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "tests/src/Calvia/FW/logical/LogicalTestSupport.h"
#include "tests/src/Calvia/FW/logical/TestPeer.h"

namespace testpeer {

// A suite against one scripted peer: the runtime and the peer start once for
// the suite, every request is answered "0-0" until a test says otherwise.
class PeerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        startRuntime();
        s_peer = new CTestPeer();
        ASSERT_TRUE(s_peer->start());
        s_peer->setHandler([](const RecordedRequest&) { return jsonReply("0-0"); });
    }
    static void TearDownTestSuite()
    {
        delete s_peer;
        s_peer = nullptr;
        stopRuntime();
    }
    // Clears the breaker and points the session manager at the peer.
    static void pointClientAtPeer()
    {
        CHTTPBreaker::clearNetworkAbnormal();
        clientframework::CSessionManager::getInstance()->setServerAddress({"127.0.0.1", s_peer->httpPort()});
    }
    // pointClientAtPeer, then no recorded request and "0-0" for every request.
    static void resetPeer()
    {
        pointClientAtPeer();
        s_peer->clearRequests();
        s_peer->setHandler([](const RecordedRequest&) { return jsonReply("0-0"); });
    }

    inline static CTestPeer* s_peer = nullptr;
};

} // namespace testpeer
