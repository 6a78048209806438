// Records a camera of a small site manually and as raw data until it is
// killed: prints "recording" once both recordings run. Arguments: the video
// folder. Used by the tests that kill it mid-recording.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include <QGuiApplication>

#include "platform/Lantor/Lantor.h"
#include "platform/SimSite/Site.h"
#include "tests/platform/Lantor/PreviewTestSupport.h"

namespace {

class Started final : public Lantor::CPreviewObserver {
public:
    void OnPreviewStateChanged(const Lantor::PreviewState& state) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_record = m_record || state.iCode == Lantor::kRecordStarted;
        m_raw = m_raw || state.iCode == Lantor::kRawRecordStarted;
        m_changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_record && m_raw; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_record = false;
    bool m_raw = false;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2 || !simsite::Site::instance().loadText(lantortest::kRecordSite)) {
        return 2;
    }
    lantortest::Folders folders(argv[1], argv[1]);
    Lantor::InitLantor(&folders);
    lantortest::TargetPreview preview;
    preview.m_target = { "cam-a1", "dev-a", 1, 0 };
    Started started;
    preview.RegisterObserver(&started);
    if (!preview.StartPreview(static_cast<QWidget*>(nullptr), 0) || !preview.StartRecord() || !preview.openRVStream()
        || !preview.StartRVRecord()) {
        return 3;
    }
    started.Wait();
    std::printf("recording\n");
    std::fflush(stdout);
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
}
