#pragma once

// The LAN discovery pane of the device management page: every device the
// discovery library finds on the local network, in a checkable, sortable,
// filterable table, with network parameters, activation of new devices and
// handing checked devices to the device list frame for adding.

#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QtCore/QHash>
#include <QtCore/QModelIndex>
#include <QtCore/QPair>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QPixmap>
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

    CCheckedOnlineDeviceModel* onlineModelForTesting() const { return m_pOnlineModel; }
    Glimmet::CMutilColumnFilterProxyModel* proxyForTesting() const { return m_pProxy; }
    TavoCommDialog::CTavoNetinfoDlg* netinfoDialogForTesting() const { return m_pNetinfoDlg.get(); }
    bool discoveryLogOnForTesting() const { return m_bTavoLogOn; }
    // The pause between asking the page for the shade and showing the
    // network-parameter dialog (100 ms).
    static void setShadeWaitForTesting(int ms);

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
    // The identity of a listed device.
    struct DeviceKey {
        QString serial;
        QString mac;
    };

    // Workers of the pool tasks behind the chase dialog.
    void activateDevices();
    void addCheckedDevices();

    void addDiscoveredDevice(const TavoDeviceInfo& info);
    void updateDiscoveredDevice(const TavoDeviceInfo& info);
    void removeDiscoveredDevice(const TavoDeviceInfo& info);
    // The 12 cells of a model row.
    QList<QStandardItem*> rowCells(int row) const;
    // Writes a device into the cells of its row; cells not yet in the model
    // take it without a change notice per value.
    void fillDeviceRow(const QList<QStandardItem*>& cells, const TavoDeviceInfo& info);
    void writeAddress(QStandardItem* cell, const QString& address);
    void writeAddedState(const QList<QStandardItem*>& cells);
    void markActive(const QList<QStandardItem*>& cells);
    void reapplySearch();
    void refreshAddedColumn();
    void updateActivateButton();
    void writeCounter();
    bool isDeviceAdded(const QString& address, const QString& serial) const;
    void forgetListedDevices();
    QModelIndexList checkedRows() const;
    // The first model row of that identity; -1 when none.
    int rowOf(const QString& serial, const QString& mac) const;
    std::shared_ptr<TavoDeviceInfo> recordOf(const QString& serial, const QString& mac) const;
    void addOneDevice(LDEVICE_LOGIN_INFO& fromRow);
    void addSeveralDevices(std::vector<std::unique_ptr<LDEVICE_LOGIN_INFO>> fromRows);

    std::unique_ptr<Ui::TavoOnlineDevice> m_ui;
    CCheckedOnlineDeviceModel* m_pOnlineModel = nullptr; // a Qt child
    Glimmet::CMutilColumnFilterProxyModel* m_pProxy = nullptr; // a Qt child
    // One per listed device, in order of discovery. Shared: the record the
    // network-parameter dialog edits stays alive until the dialog is gone,
    // also when a gone notice or a refresh drops it from this list.
    std::vector<std::shared_ptr<TavoDeviceInfo>> m_devices;
    // The same records by identity (serial number, MAC address).
    QHash<QPair<QString, QString>, std::shared_ptr<TavoDeviceInfo>> m_devicesByKey;
    // Queued for activation, with the identity their results are applied to;
    // the worker reads them while the chase dialog keeps the GUI thread off.
    std::vector<std::unique_ptr<LDEVICE_LOGIN_INFO>> m_activationItems;
    std::vector<DeviceKey> m_activationKeys;
    std::size_t m_activationResults = 0; // results of the current run applied so far
    bool m_bActivateByTavo = false;
    bool m_bDiscoveryRunning = false;
    LDEVICE_LOGIN_INFO* m_pCurrentAddInfo = nullptr;
    std::vector<std::unique_ptr<LDEVICE_LOGIN_INFO>> m_batchItems;
    // The edited record outlives its dialog: declared first, freed last.
    std::shared_ptr<TavoDeviceInfo> m_pNetinfoRecord;
    std::unique_ptr<TavoCommDialog::CTavoNetinfoDlg> m_pNetinfoDlg;
    QString m_strSelectedSerial;
    QString m_strSelectedMac;
    CDeviceMgrModel* m_pDeviceTableModel = nullptr; // not owned
    // Address and serial number of every device of the device table model,
    // read from it at the first question after any change it reports.
    struct ListedDeviceHash {
        std::size_t operator()(const std::pair<std::string, std::string>& key) const
        {
            const std::hash<std::string> hash;
            return hash(key.first) * 31 + hash(key.second);
        }
    };
    mutable std::unordered_set<std::pair<std::string, std::string>, ListedDeviceHash> m_listedDevices;
    mutable bool m_bListedDevicesRead = false;
    QPixmap m_pmNetIcon;
    QPixmap m_pmNetIconDisabled;
    bool m_bTavoLogOn = false;
};

} // namespace clientframework
