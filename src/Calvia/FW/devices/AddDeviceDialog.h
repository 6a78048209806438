#pragma once

// The form in which the operator adds network devices (by address or domain
// name, by an address range, or through the cloud pass-through), adds the
// serial (RS-485) devices found on the PC's serial ports, and changes the
// connection data of an added network device. It checks the input and fills
// the add-device record of its creator, which sends the request; only
// "AddAndNew" on the network page sends the add itself and stays open for
// the next device.

#include <QtWidgets/QFrame>

struct LDEVICE_LOGIN_INFO;
class QStandardItemModel;
class QWidget;

namespace Ui {
class UiAddDeviceDialog;
}

namespace clientframework {

class CAddDeviceDialog final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAddDeviceDialog)

public:
    // The add modes of the form (the record's addMode).
    enum AddMode : int {
        kModeAddress = 1, // address or domain name
        kModeRange = 2,   // an address range of one segment
        kModeCloud = 3,   // the cloud pass-through (offered only when opened in it)
        kModeSerial = 4,  // serial devices; never the form's own mode
    };

    // `record` belongs to the caller and outlives the dialog. Modifying, the
    // form opens in the record's mode with its values; adding, in `addMode`
    // (0 also leaves the address range out).
    CAddDeviceDialog(QWidget* parent, bool modify, int addMode, LDEVICE_LOGIN_INFO* record);
    ~CAddDeviceDialog() override;

    // The found serial devices (owned by the caller) for the serial table.
    void setComDeviceModel(QStandardItemModel* model);
    // What the serial table shows while it has no rows.
    void setComDeviceBlankPage(const QString& picture, const QString& text, const QString& secondText);
    // The serial page's "Add" and "AddAndNew" together.
    void setComAddButtonsEnabled(bool enabled);

    int currentAddModeForTesting() const { return m_addMode; }

signals:
    void signalAdd();
    void signalModify();
    void signalCancel();
    void signalSearchComDev();
    void signalAddAndContinueComDev();

public slots:
    void OnAddDevice();
    void OnAddModeChanged();
    void OnAddAndContinueBtnClicked();
    void OnCancelBtnClicked();
    void OnSearchComDevice();
    void OnAddComDevice();
    void OnAddAndContinueComDevice();
    void onUpdateFramePermession();

protected:
    void changeEvent(QEvent* event) override;

private:
    // Copies the form into the record and checks it; on a fault the message
    // is shown at the field, which gets the focus, and false is returned.
    bool checkAndCollectInput();
    bool checkAddressRange(const QString& start, const QString& end);
    // Sends one add for every address of the record's range (a pool task).
    void addAddressRange();
    void showFieldTip(QWidget* field, const QString& text);
    void rememberValues();
    void applyCodeTexts();
    // Unchecks and disables the page-0 group option without permission
    // {1, 1}; it never enables it again.
    void applyGroupPermission();

    Ui::UiAddDeviceDialog* m_ui = nullptr;
    bool m_modify = false;
    int m_addMode = kModeAddress;
    LDEVICE_LOGIN_INFO* m_record = nullptr;
};

} // namespace clientframework
