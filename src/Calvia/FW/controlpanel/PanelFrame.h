#pragma once

// The control-panel frame: under two section titles the operation tiles,
// six to a page with a page bar, and the management tiles (at most six),
// both taken from the shell's control-panel manager. A click on a tile asks
// the manager to open the tile's frame; the clicked tile keeps its pressed
// look until the pointer enters a tile or the frame is shown again.

#include <memory>

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

#include "src/Calvia/FW/shell/IControlPanelManager.h"

namespace Ui {
class CPanelFrameClass;
}

namespace clientframework {

class COperationPanelFrameLayout;
class CPanelFrameLayout;
class CPanelItemLabel;

class CPanelFrame final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelFrame)

public:
    explicit CPanelFrame(QWidget* parent);
    ~CPanelFrame() override;

    // Binds the frame to `manager`: the titles and both tile sections. The
    // manager already bound changes nothing; another one rebuilds both
    // sections for it.
    void setControlPanelManager(IControlPanelManager* manager);

    QString operationTitle() const;
    QString maintenanceTitle() const;
    // The tiles in the cells of a section (0 operation, 1 management), row
    // by row.
    QList<CPanelItemLabel*> tiles(int group) const;
    COperationPanelFrameLayout* operationLayout() const { return m_pOperationLayout; }
    CPanelFrameLayout* managementLayout() const { return m_pManagementLayout; }
    QFrame* operationFrame() const;
    QFrame* managementFrame() const;
    CPanelItemLabel* currentItem() const;

signals:
    void SignalDescriptionChanged(QString strDescription);

protected slots:
    void OnItemClicked(CPanelItemLabel* pItem);
    void OnItemEnter(CPanelItemLabel* pItem);
    void OnClearPanel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Takes both sections down: their layouts and every widget they made.
    void dropSections();

    std::unique_ptr<Ui::CPanelFrameClass> m_ui;
    // Guarded: the management tiles are replaced on every show.
    QPointer<CPanelItemLabel> m_pCurrentItem;
    IControlPanelManager* m_pManager = nullptr;
    COperationPanelFrameLayout* m_pOperationLayout = nullptr;
    CPanelFrameLayout* m_pManagementLayout = nullptr;
};

} // namespace clientframework
