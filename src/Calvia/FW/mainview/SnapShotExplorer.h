#pragma once

// The browser of the pictures the live view saved on this machine: the
// pictures of one camera or group within at most a month as thumbnails; a
// double click shows one in the picture viewer (a raw capture opens in the
// analysis program), Remove takes pictures out of the index, SaveAs copies
// them.

#include <QtCore/QPointer>

#include "platform/Glimmet/SnapShotDialog.h"
#include "src/Calvia/FW/mainview/BaseDisplayCtrl.h"
#include "src/Calvia/FW/mainview/CExplorer.h"

struct LocalPictureRecord;

namespace clientframework {
class OpenAnalyzer;
}

class CSnapShotDisplayPicture : public CBaseDisplayCtrl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSnapShotDisplayPicture)

public:
    enum { kKeyOccurTime = 261 };

    CSnapShotDisplayPicture(const ExplorerForm& form, QWidget* parent);
    ~CSnapShotDisplayPicture() override;

    static QString PictureTip(const LocalPictureRecord& record);
    void OpenPicture(uint id);
    Glimmet::CSnapShotDialog* viewer() const { return m_pViewer; }

protected slots:
    void OnLabelDbClicked(uint uFileID);

protected:
    const Kind& kind() const override;
    QString nothingSelectedText() const override;
    QString noRowText() const override;
    QString deleteTitle() const override;
    QString deleteQuestion() const override;
    std::vector<FoundFile> Query(
        bool camera, const std::string& id, orvo7731::IElement* element, std::int64_t begin, std::int64_t end) override;
    void DeleteIndexRow(const std::string& id) override;

private:
    QPointer<Glimmet::CSnapShotDialog> m_pViewer;
    clientframework::OpenAnalyzer* m_pAnalyzer = nullptr;
};

class CSnapShotExplorer final : public CExplorer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSnapShotExplorer)

public:
    explicit CSnapShotExplorer(QWidget* parent = nullptr);
    ~CSnapShotExplorer() override = default;

    CSnapShotDisplayPicture* page() const { return m_pPage; }

public slots:
    void OnSaveBtnClicked() override;
    void OnRemoveBtnClicked() override;
    void OnSearch() override;

private:
    CSnapShotDisplayPicture* m_pPage = nullptr;
};
