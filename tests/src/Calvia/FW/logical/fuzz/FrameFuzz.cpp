// Arbitrary text and binary frames through the long connection's handling:
// envelope parse, message factory, binary decryption and the notification
// centre's post.

#include <cstddef>
#include <cstdint>
#include <future>
#include <string>

#include <QtCore/QtGlobal>

#include "platform/Base/Encrypt.h"
#include "platform/Base/MessageLoop.h"
#include "platform/Base/Singleton.h"
#include "platform/Base/Task.h"
#include "src/Calvia/FW/logical/LongConnectionManager.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "src/Calvia/FW/logical/SessionKeyManager.h"

namespace {

// First byte: 0 a text frame, 1 a binary frame as given, 2 a binary frame
// "0" + the session encryption of the rest (so the decrypted envelope is
// fuzzed too).
constexpr std::size_t kModeOffset = 0;
constexpr std::size_t kPayloadOffset = 1;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

class CDoneTask final : public Base::CTask {
public:
    explicit CDoneTask(std::promise<void>& done) : m_done(done) {}
    void Run() override { m_done.set_value(); }

private:
    std::promise<void>& m_done;
};

struct CCountingObserver final : clientframework::INotifyCenterManagerObserver {
    void onNotify(const Param& param) override
    {
        if (!param.data || param.type.empty()) {
            __builtin_trap();
        }
    }
};

void setUp()
{
    qInstallMessageHandler(quiet);
    Base::CSingleton<Base::CMessageLoopForNotify>::Instance().Start();
    // A session key, as after a log-in.
    const std::string peerKey = CSessionKeyManager::getInstance()->generateLocalPublicKey();
    CSessionKeyManager::getInstance()->computeSessionKey(peerKey);
    static CCountingObserver observer;
    clientframework::CNotifyCenterManager::Instance()->RegisterObserver(&observer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = [] {
        setUp();
        return true;
    }();
    (void)ready;
    if (size < kPayloadOffset) {
        return 0;
    }
    std::string payload(reinterpret_cast<const char*>(data) + kPayloadOffset, size - kPayloadOffset);
    clientframework::IWebSocketClientObserver::Param param;
    switch (data[kModeOffset] % 3) {
    case 0:
        param.code = clientframework::WS_EVENT_TEXT;
        break;
    case 1:
        param.code = clientframework::WS_EVENT_BINARY;
        break;
    default: {
        param.code = clientframework::WS_EVENT_BINARY;
        std::string sealed;
        CSessionKeyManager::getInstance()->getAES()->Encrypt(payload, sealed);
        payload = "0" + sealed;
        break;
    }
    }
    param.message = payload;
    clientframework::CLongConnectionManager::getInstance()->onWebSocketEvent(param);

    // Keep the Notify loop's queue short: wait for it now and then.
    auto& loop = Base::CSingleton<Base::CMessageLoopForNotify>::Instance();
    if (loop.PendingTaskCount() > 256) {
        std::promise<void> done;
        auto future = done.get_future();
        loop.PostTask(new CDoneTask(done));
        future.wait();
    }
    return 0;
}
