#pragma once

// The device arming window content: every device of the service with its
// arming state, a switch per device and the buttons that arm or disarm all
// devices the user may change. The state lives on the service: the table is
// read with the guard-state request and changed with the guard-modify
// request, each change that the service confirms is written to the local
// operation log, and errors and success are told at the bottom right of the
// screen.

#include <memory>
#include <vector>

#include <QtCore/QPersistentModelIndex>
#include <QtCore/QString>
#include <QtWidgets/QFrame>

#include "platform/Glimmet/ItemDataRole.h"

class QStandardItemModel;
class QStandardItem;

namespace Ui {
class DeviceGuard;
}

namespace quarrin {
class CDeviceManagerDelegate;
}

namespace clientframework {

class CDeviceGuard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceGuard)

public:
    // Item data of a row's column-2 item (and of its column-0 switch).
    enum Role : int {
        kRoleDeviceGuid = 257,
        kRoleErrorCode = 259, // the pair text of the last modify result
        kRoleSwitchOn = 260, // the arming asked for (the switch)
        kRoleCategory = 261, // decimal text
        kRoleArmed = 262, // armed now, as the service says
        kRoleHintText = 359, // column 0: "Guarding" while asked but not armed
        kRoleStatusTip = 466,
        kRoleStatusShown = 441,
        kRoleSwitchPicture = 436, // column 0
        kRoleHintKind = 618, // column 0
    };
    enum Column : int { kColumnOperation = 0, kColumnDevice = 1, kColumnStatus = 2, kColumnCount = 3 };
    // Local operation-log types of a confirmed change.
    static constexpr int kLogArmed = 2100;
    static constexpr int kLogDisarmed = 2101;

    explicit CDeviceGuard(QWidget* parent = nullptr);
    ~CDeviceGuard() override;

    // Rebuilds the table from the service; a failed request leaves it empty.
    void loadDeviceGuards();

    QStandardItemModel* modelForTesting() const { return m_pModel; }
    int loadCountForTesting() const { return m_loadCount; }

signals:
    // One device's error notice, with its own text.
    void signalTip(const QString& text);
    void signalOperatorSuccess();

private slots:
    void onVideoViewItemClicked(const QModelIndex& miIndex, Glimmet::CItemDataRole enumRole);
    void onBtnAllOn();
    void onBtnAllOff();
    void showError(const QString& text);
    void onShowSuccessTip();

private:
    // A row to change and its switch position before the change, put back
    // when the request fails.
    struct PendingChange {
        QPersistentModelIndex status; // the column-2 item
        bool before = false;
    };
    void setAll(bool on);
    bool mayOperateDevice(quarrin::CDeviceManagerDelegate& devices, const QString& guid);
    void setSwitch(int row, bool on);
    void applyDeviceGuards();
    void updateGuardingHint(QStandardItem* status);
    void setStatus(QStandardItem* status, bool armed);

    Ui::DeviceGuard* m_ui = nullptr;
    QStandardItemModel* m_pModel = nullptr;
    // The column-2 items of the rows to change; filled by a switch click or
    // the all-buttons and consumed by applyDeviceGuards on the GUI thread.
    std::vector<PendingChange> m_vecPending;
    int m_loadCount = 0;
};

} // namespace clientframework
