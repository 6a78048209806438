#pragma once

// The browser of the recordings the live view saved on this machine: the
// recordings of one camera or group within at most a month as thumbnails of
// their covers. A double click plays one: a thermometry camera's recording
// in the recorded-video dialog beside its temperature curve, any other in
// the player on its own, a raw recording in the analysis program.

#include "src/Calvia/FW/mainview/BaseDisplayCtrl.h"
#include "src/Calvia/FW/mainview/CExplorer.h"

struct LocalVideoRecord;

namespace clientframework {
class OpenAnalyzer;
class VedioChartWidget;
} // namespace clientframework

class CVedioDisplay : public CBaseDisplayCtrl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CVedioDisplay)

public:
    enum {
        kKeyBeginTime = 262,
        kKeyEndTime = 263,
        kKeyCameraText = 264,
        kKeyThermalFlag = 265,
        kKeyDeviceGuid = 266,
        kKeyChannelNo = 267,
    };

    CVedioDisplay(const ExplorerForm& form, QWidget* parent);
    ~CVedioDisplay() override;

    static QString RecordingTip(const LocalVideoRecord& record);
    // The cover picture beside a recording.
    static QString CoverOf(const QString& path);
    // The player program: "Player/Corvell" for a thermometry recording,
    // "Player/Player" otherwise, in the program's folder.
    static QString PlayerProgram(bool thermometry);
    void OpenRecording(uint id);
    clientframework::VedioChartWidget* chartDialog() const { return m_pChart; }

private slots:
    void OnLabelDbClicked(uint uID);
    void OnSearchTempFail(QString text);

protected:
    const Kind& kind() const override;
    QString nothingSelectedText() const override;
    QString noRowText() const override;
    QString deleteTitle() const override;
    QString deleteQuestion() const override;
    std::vector<FoundFile> Query(
        bool camera, const std::string& id, orvo7731::IElement* element, std::int64_t begin, std::int64_t end) override;
    void DeleteIndexRow(const std::string& id) override;
    void AfterFill() override;

private:
    clientframework::VedioChartWidget* m_pChart = nullptr;
    clientframework::OpenAnalyzer* m_pAnalyzer = nullptr;
};

class CVedioExplorer final : public CExplorer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CVedioExplorer)

public:
    explicit CVedioExplorer(QWidget* parent = nullptr);
    ~CVedioExplorer() override = default;

    CVedioDisplay* page() const { return m_pPage; }

public slots:
    void OnSaveBtnClicked() override;
    void OnRemoveBtnClicked() override;
    void OnSearch() override;

private:
    CVedioDisplay* m_pPage = nullptr;
};
