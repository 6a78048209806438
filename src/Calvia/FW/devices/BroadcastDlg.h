#pragma once

// The voice-broadcast window content: the devices that take voice as a
// checkable list and a Confirm button. Confirm adds the newly checked
// devices to the broadcast, removes the unchecked ones and starts or stops
// the audio capture; the outcomes are shown as notices, a joining device is
// logged, a failed device stays selected and is retried every 10 s without
// further notices, a deleted device leaves the broadcast, and a user switch
// stops it all. Closing the window only hides it: the broadcast goes on.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMetaType>
#include <QtCore/QModelIndex>
#include <QtWidgets/QWidget>

#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/orvo7731/IAbstractDeviceManager.h"
#include "src/Calvia/FW/devices/BroadcastCtrl.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"

// std::string is declared as orvo7731::StrGUID.
Q_DECLARE_METATYPE(clientframework::BroadcastStateParam)

class QPushButton;
class QStandardItemModel;
class QTimer;

namespace Ui {
class CBroadcastDlg;
} // namespace Ui

namespace clientframework {

class CBroadcastDlg final : public QWidget,
                            public CBroadcastObserver,
                            public orvo7731::IAbstractDeviceObserver,
                            public CSwitchUserMgrObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBroadcastDlg)

public:
    // Item-data roles of a row.
    static constexpr int kGuidRole = 715;
    static constexpr int kMaskRole = 709;
    static constexpr int kVoiceChannelRole = 257;
    // The process timer's period: the retry of failed devices.
    static constexpr int kProcessIntervalMs = 10000;

    explicit CBroadcastDlg(QWidget* parent = nullptr);
    // Leaves the engine, the device list and the switch-user notices
    // synchronously before anything is freed, so no report in flight reaches
    // a freed dialog.
    ~CBroadcastDlg() override;

    // CBroadcastObserver, on the Notify loop: carried to the GUI thread.
    void UpdateBroadcastState(const BroadcastStateParam& param) override;
    // Device list notices, on the Notify loop: a deleted device leaves.
    void onDeviceNotify(const orvo7731::IAbstractDeviceObserver::Param& param) override;
    // Switch-user notices, on the Notify loop: everything stops.
    void onNotify(const CSwitchUserMgrObserver::Param& param) override;

    QStandardItemModel* modelForTesting() const { return m_pModel; }
    QPushButton* confirmButtonForTesting() const;
    QTimer* processTimerForTesting() const { return m_pProcessTimer; }
    // The process timer's period of dialogs made from now on (0 restores it).
    static void SetProcessIntervalForTesting(int ms);

public slots:
    void stopAllBroadCast();

signals:
    void SignalUpdateBroadcastState(clientframework::BroadcastStateParam struParam);
    void SignalRemovDevice(std::string strGuid);

private slots:
    void OnUpdateBroadcastState(clientframework::BroadcastStateParam struParam);
    void OnClickOk();
    void OnProcess();
    void OnCloseApp();
    void OnDataChanged(const QModelIndex& miTopLeft, const QModelIndex& miBottomRight);
    void OnRemoveDevice(std::string strGuid);
    void OnUpdate();

protected:
    bool event(QEvent* event) override;

private:
    void UpdateDeviceList();
    void ApplyCheckStates();
    bool HasCheckedDevice() const;
    bool AddDeviceToBroadcast(const std::string& guid, int voiceChannel, bool requireOnline);
    void connectDataChanged();
    void disconnectDataChanged();
    void checkAll(Qt::CheckState state);

    Ui::CBroadcastDlg* m_ui = nullptr;
    QStandardItemModel* m_pModel = nullptr;
    QTimer* m_pProcessTimer = nullptr;
    std::unique_ptr<quarrin::CDeviceManagerDelegate> m_pDeviceMgr;
    std::vector<quarrin::AbstractDeviceStruct> m_vecDevices;
};

} // namespace clientframework
