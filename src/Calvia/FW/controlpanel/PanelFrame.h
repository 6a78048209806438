#pragma once

// The control-panel frame (least form): the two group titles and one tile
// per entry of groups 0 and 1; a click opens the tile's module.

#include <QtCore/QVector>
#include <QtWidgets/QWidget>

#include "src/Calvia/FW/shell/IControlPanelManager.h"

class QGridLayout;
class QLabel;
class QToolButton;

namespace clientframework {

class CPanelFrame final : public QWidget, public IControlPanelManagerObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelFrame)

public:
    explicit CPanelFrame(QWidget* parent);
    ~CPanelFrame() override;

    // Binds the frame to `manager` (nothing when it is bound already):
    // titles, tiles, and the frame as observer of the manager.
    void setControlPanelManager(IControlPanelManager* manager);
    void updateControlPanel(const Param& param) override;

    QString operationTitle() const;
    QString maintenanceTitle() const;
    // The tiles of a group, in order.
    QList<QToolButton*> tiles(int group) const;

private:
    void refill();
    void fillGroup(int group, const QVector<ControlPanelEntry>& entries);

    IControlPanelManager* m_pManager = nullptr;
    QLabel* m_pTitles[2] = {nullptr, nullptr};
    QGridLayout* m_pGroups[2] = {nullptr, nullptr};
    QList<QToolButton*> m_tiles[2];
};

} // namespace clientframework
