#pragma once

// The frame of the local file browsers: the group and camera tree with the
// start and end time and the Search button on the left; Remove, SaveAs, the
// thumbnail page and its page bar on the right. Each browser puts its own
// page (a CBaseDisplayCtrl) into the frame and passes the three buttons on.

#include <memory>

#include "platform/Glimmet/BaseDialog.h"
#include "src/Calvia/FW/mainview/BaseDisplayCtrl.h"

namespace Ui {
class CExplorer;
}

namespace Dorvane {
class CEncodeLogicModel;
}

namespace quarrin {
class CGroupManagerDeletage;
}

class CExplorer : public Glimmet::CBaseDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CExplorer)

public:
    explicit CExplorer(QWidget* parent = nullptr);
    ~CExplorer() override;

    // The widgets the page reads.
    const ExplorerForm& form() const { return m_form; }
    Ui::CExplorer& ui() const { return *m_pUi; }
    CBaseDisplayCtrl* displayPage() const { return m_pDisplay; }
    Dorvane::CEncodeLogicModel* treeModel() const { return m_pModel; }

public slots:
    virtual void OnSaveBtnClicked() = 0;
    virtual void OnRemoveBtnClicked() = 0;
    virtual void OnSearch() = 0;

protected:
    // The browser's page: put into the frame and initialised.
    void setDisplayPage(CBaseDisplayCtrl* page);

private:
    Ui::CExplorer* m_pUi = nullptr;
    ExplorerForm m_form;
    CBaseDisplayCtrl* m_pDisplay = nullptr;
    std::unique_ptr<quarrin::CGroupManagerDeletage> m_groups;
    Dorvane::CEncodeLogicModel* m_pModel = nullptr;
};
