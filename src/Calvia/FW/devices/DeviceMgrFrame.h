#pragma once

// The device list of the device management page: every device the service
// manages, with adding, modifying, removing and refreshing them, their web
// remote configuration, and the serial (RS-485) devices of the configured
// port. Every service request goes out through the client's request
// wrappers or the communication layer; the table follows the service's
// pushes through the device model, never the frame's own requests.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QModelIndex>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QFrame>

#include "Common/Protocol/JSONStruct/HTTP/DeviceModifyJSONStruct.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/MoreRightPixmapDelegate.h"
#include "platform/orvo7731/IAbstractDevice.h"
#include "src/Calvia/FW/devices/DeviceLoginInfo.h"

class QPushButton;

namespace Ui {
class UiDeviceMgrFrame;
} // namespace Ui

namespace Glimmet {
class CMutilColumnFilterProxyModel;
} // namespace Glimmet

namespace quarrin {
class CDeviceManagerDelegate;
} // namespace quarrin

namespace clientframework {
class ExportPyrometerTempRawDataWgt;
class PyrometerStorageWgt;

class CAddDeviceDialog;
class CComDeviceSerachModel;
class CDeviceMgrModel;
class DevicePluggingWidget;
class ModifyComDeviceWgt;

// Draws the table's cells; the status cell (ResourceUsageStatus) gets a
// flat button with the device's status icon, text and colour over it.
class CDeviceMgrTableViewDelegate final : public Glimmet::CMoreRightPixmapDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceMgrTableViewDelegate)

public:
    explicit CDeviceMgrTableViewDelegate(QObject* parent = nullptr);
    ~CDeviceMgrTableViewDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Rows are at least as high as the status button with its margins.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The rectangle the status button takes in a cell of `cellRect` for
    // `text` drawn with `font` (pixel size 12); exposed for the painting test.
    static QRect statusButtonRect(const QRect& cellRect, const QString& text, const QFont& font);

private:
    // Never shown: the style source of the status button.
    std::unique_ptr<QPushButton> m_pStyleButton;
};

class CDeviceMgrFrame final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDeviceMgrFrame)

public:
    CDeviceMgrFrame(std::shared_ptr<quarrin::CDeviceManagerDelegate> delegate, QWidget* parent = nullptr);
    ~CDeviceMgrFrame() override;

    // The device table model (the discovery pane marks added devices by it).
    CDeviceMgrModel* deviceModel() const { return m_pDeviceModel; }

    Glimmet::CMutilColumnFilterProxyModel* proxyForTesting() const { return m_pProxy; }
    CAddDeviceDialog* addDialogForTesting() const;
    ModifyComDeviceWgt* renameWidgetForTesting() const;
    CComDeviceSerachModel* foundComModelForTesting() const;
    DevicePluggingWidget* pluggingWidgetForTesting() const { return m_pPluggingWidget.get(); }
    // The keys and slave addresses of the found serial devices.
    std::map<std::string, int> foundComDevicesForTesting() const;
    // The record of the add or modify dialog; null before the first one.
    LDEVICE_LOGIN_INFO* recordForTesting() const { return m_pRecord.get(); }
    int lastAddModeForTesting() const { return m_iLastAddMode; }
    // The password of the device read for modification (emptied once the
    // change was sent or cancelled).
    std::string heldPasswordForTesting() const { return m_modifyRead.deviceResponse.password; }

signals:
    void signalShowShade(QWidget* pWidget, QString strTitle);
    void signalHideShade();
    void SignalOnOnlineBtnClicked();

public slots:
    // Adds one device handed over by the discovery pane.
    void OnAddTavoDevice(LDEVICE_LOGIN_INFO* pDeviceInfo);

private slots:
    void OnUpdateDev();
    void OnRemoteCfg(orvo7731::StrGUID strGuid, QPoint qPoint);
    void OnDeleteBtnClicked();
    void onRefreshAllBtnClicked();
    void OnSearchDev(QString text);
    void OnSortTable(int iColumn);
    // The header's check box: every shown row takes its state.
    void onHeaderCheckClicked(Qt::CheckState state);
    void OnDoubleClicked(QModelIndex index);
    void OnRowInserted(QModelIndex parent, int first, int last);
    void OnRowRemoved(QModelIndex parent, int first, int last);
    void OnDeviceTableDataChanged(QModelIndex topLeft, QModelIndex bottomRight);
    void OnTableViewItemClicked(QModelIndex Index, Glimmet::CItemDataRole enumRole);
    void onUpdateByPermission();
    void onSignalCancel();

    void OnBtnAddClicked();
    void onSignalAdd();
    void onSignalModify();

    void onSearchComDeviceWaiting();
    void onSearchComDevice();
    void onAddComDevice();
    void onComModify(std::string strNewAlias);
    void onComInsertHandle(QString qstrComPort);
    void onComReleaseHandle(QString qstrComPort);
    void onComSerachModelDataChange();

private:
    // The proxy's sort role for a column: its sort key where it has one.
    static int sortRoleOf(int column);
    // The header's check box shows Checked while every shown row is checked.
    void syncHeaderCheck(int checkedRows);

    // The sort the header's arrow shows; a click on the check box column
    // keeps it.
    int m_iSortColumn = 1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;

    // One found serial device: its slave address and the name proposed.
    struct FoundComDevice {
        int slaveAddress = 0;
        QString proposedName;
    };

    bool isNameUsed(const QString& name) const;
    QModelIndexList checkedDeviceIndexes() const;
    void modifyDevice(const std::string& guid);
    void connectAddDialog();
    void connectPluggingWidget();
    void writeCounter();
    void deleteCheckedDevices();
    void refreshDevice(const std::string& guid);
    void addAddressRange();
    void showPyrometerStorage(const std::string& guid, const QString& name);
    void showPyrometerRawExport(const std::string& guid, const QString& name);
    void fillFoundComModel();
    void setComBlankPageByAdapter();
    void clearFoundComDevices();
    void clearFoundComDevicesWaiting();
    // Forgets the credentials of the device read for modification.
    void dropModifyRead();

    std::unique_ptr<Ui::UiDeviceMgrFrame> m_ui;
    CDeviceMgrModel* m_pDeviceModel = nullptr;
    Glimmet::CMutilColumnFilterProxyModel* m_pProxy = nullptr;
    QModelIndexList m_markedIndexes;
    std::vector<std::string> m_removalList;
    int m_iLastAddMode = 1;
    std::unique_ptr<LDEVICE_LOGIN_INFO> m_pRecord;
    std::string m_strModifiedDevice;
    // The device read for modification; the modify handlers compare against
    // it. Its password is dropped once the change was sent or cancelled.
    protocol::DeviceResponseData m_modifyRead;
    QPointer<CAddDeviceDialog> m_pAddDialog;
    QPointer<ModifyComDeviceWgt> m_pRenameWidget;
    QPointer<ExportPyrometerTempRawDataWgt> m_pRawExportWgt;
    QPointer<PyrometerStorageWgt> m_pStorageWgt;
    QPointer<CComDeviceSerachModel> m_pComSearchModel;
    // Keyed by the service's key of the found device; one entry per row of
    // the found model.
    std::map<std::string, FoundComDevice> m_foundComDevices;
    std::unique_ptr<DevicePluggingWidget> m_pPluggingWidget;
};

} // namespace clientframework
