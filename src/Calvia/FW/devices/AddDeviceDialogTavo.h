#pragma once

// The two small dialogs with which devices found on the local network are
// added: one device with its name, address, port and credentials, or all
// checked devices at once with one user name and password. Neither sends
// anything: each checks its input, fills the caller's add-device record and
// is accepted; the caller hands the record to the device list. The last
// credentials (and the single dialog's port) are remembered for the next
// add form of this client run.

#include "platform/Glimmet/BaseDialogWithBottom.h"

struct LDEVICE_LOGIN_INFO;

namespace Ui {
class AddDeviceDialogTavo;
class AddDeviceDialogTavoBatch;
}

namespace clientframework {

class AddDeviceDialogTavo final : public Glimmet::CBaseDialogWithBottom {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddDeviceDialogTavo)

public:
    // `record` belongs to the caller and outlives the dialog; its name,
    // address and port prefill the form. `mode` is kept for the caller.
    AddDeviceDialogTavo(QWidget* parent, int mode, LDEVICE_LOGIN_INFO* record);
    // Empties the password field.
    ~AddDeviceDialogTavo() override;

    // The discovered device's address and port, as the table shows them.
    void SetAddressAndPort(const QString& address, const QString& port);

public slots:
    void OnAddDevice();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyCodeTexts();

    Ui::AddDeviceDialogTavo* m_ui = nullptr;
    int m_mode = 0;
    LDEVICE_LOGIN_INFO* m_record = nullptr;
};

class AddDeviceDialogTavoBatch final : public Glimmet::CBaseDialogWithBottom {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AddDeviceDialogTavoBatch)

public:
    // Only the record's user name, password and group option are written.
    AddDeviceDialogTavoBatch(QWidget* parent, int mode, LDEVICE_LOGIN_INFO* record);
    ~AddDeviceDialogTavoBatch() override;

public slots:
    void OnAddBatchDevice();

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyCodeTexts();

    Ui::AddDeviceDialogTavoBatch* m_ui = nullptr;
    int m_mode = 0;
    LDEVICE_LOGIN_INFO* m_record = nullptr;
};

} // namespace clientframework
