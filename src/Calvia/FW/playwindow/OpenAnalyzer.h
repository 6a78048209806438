#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

namespace clientframework {

// Opens a raw capture or raw recording in the thermal analysis program
// installed beside the client ("Analyzer Tool/Varnok Analyzer" in the folder
// that holds the program folder): asks it with "--help" whether it knows the
// options the client passes, then starts it detached with the file. GUI
// thread; the probe blocks for up to its two time-outs.
class OpenAnalyzer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenAnalyzer)

public:
    explicit OpenAnalyzer(QObject* parent = nullptr);
    ~OpenAnalyzer() override;

    void OpenFile(const QString& filePath);
    std::function<void(const QString&)> GetCaptureCallback() const { return m_openCapture; }
    std::function<void(const QString&)> GetRecordingCallback() const { return m_openRecording; }

    // The program's path for this client.
    static QString ProgramPath();
    // The arguments of a start for a file, by the language setting.
    static QStringList Arguments(const QString& filePath);

    // Tests: the folder that holds the program folder (empty: the real one),
    // the probe's time-outs, and the start itself (null: detached start).
    static void SetBaseFolderForTesting(const QString& folder);
    static void SetProbeTimeoutsForTesting(int startMs, int answerMs);
    using Starter = std::function<bool(const QString& program, const QStringList& arguments)>;
    static void SetStarterForTesting(Starter starter);

private:
    void OnProbeFinished(const QString& output, const QString& filePath, const QString& program);

    std::function<void(const QString&)> m_openCapture;
    std::function<void(const QString&)> m_openRecording;
};

} // namespace clientframework
