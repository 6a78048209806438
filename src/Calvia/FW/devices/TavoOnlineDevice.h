#pragma once

// The LAN discovery pane of the device management page: every device the
// discovery library finds on the local network, in a checkable, sortable,
// filterable table, with network parameters, activation of new devices and
// handing checked devices to the device list frame for adding.

#include <memory>
#include <vector>

#include <QtCore/QModelIndex>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/ItemDataRole.h"
#include "src/Calvia/FW/devices/DeviceLoginInfo.h"

struct TavoDeviceInfo;

namespace Ui {
class TavoOnlineDevice;
} // namespace Ui

namespace Glimmet {
class CMutilColumnFilterProxyModel;
} // namespace Glimmet

namespace TavoCommDialog {
class CTavoNetinfoDlg;
} // namespace TavoCommDialog

namespace clientframework {

class CDeviceMgrModel;

// Twelve columns; check states are kept under role 360 and every item is
// user-checkable.
class CCheckedOnlineDeviceModel final : public QStandardItemModel {
    Q_OBJECT

public:
    explicit CCheckedOnlineDeviceModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};

class TavoOnlineDevice final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TavoOnlineDevice)

public:
    explicit TavoOnlineDevice(QWidget* parent = nullptr);
    ~TavoOnlineDevice() override;

    // The device list's model, not owned; rows already in it show "Yes".
    void setDeviceModel(CDeviceMgrModel* model);

signals:
    void signalAddDevice(LDEVICE_LOGIN_INFO* pDeviceLoginInfo);
    void signalActiveDeviceFinish(QString strDeviceName, bool bFailed, int iErrorCode, int iID);
    void signalShowShade(QWidget* pWidget, QString strTitle);
    void signalHideShade();
    void signalSizeEvent(QSize qSize);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void customEvent(QEvent* event) override;

private slots:
    void onSortTavoTable(int iColumn);
    void onDoubleClickedTavo(const QModelIndex& miIndex);
    void onClickAction(const QModelIndex& miIndex, Glimmet::CItemDataRole enumType);
    void onSlotDataChangedOnline(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onRowInsertedTavo(const QModelIndex& parent, int first, int last);
    void onRowRemovedTavo(const QModelIndex& parent, int first, int last);
    void onAddToClient();
    void onManualUpdate();
    void onActiveTavoBtnClicked();
    void onCloseBtnClicked();
    void onSearchDevOnline(const QString& text);
    void onSignalActiveDeviceFinish(QString strDeviceName, bool bFailed, int iErrorCode, int iID);
    void onResizeEvent(QSize qSize);
    void onSetTavoLog();
    void onSwitchUser();
    void onModifyNetInfoSucc();
    void onSignalCancel();
    void onDeviceModelDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onDeviceModelRowRemoved(const QModelIndex& parent, int first, int last);
    void onModifyNetInfo();
    void onUpdateByPermission();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<Ui::TavoOnlineDevice> m_ui;
};

} // namespace clientframework
