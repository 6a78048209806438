#pragma once

// Shows the identity and network settings of one device found on the local
// network and writes new settings to it through the discovery library. The
// device checks the password that is asked for every change. On success the
// caller's record takes the new values and signalConfirm is emitted; a
// failure (and cancelling) emits signalCancel.

#include <QtWidgets/QFrame>

struct TavoDeviceInfo;
struct TAVO_NET_PARAM;

namespace Ui {
class CTavoNetinfoDlg;
}

namespace TavoCommDialog {

// The shape of the discovery library's network-parameter call.
using NetParamCall = int (*)(const char* macAddress, const char* password, const TAVO_NET_PARAM* param,
    unsigned char* result, int resultSize);
// Puts `call` in place of the library's call (null: the library's again),
// so that a test sees the block exactly as it is handed over.
void setNetParamCallForTesting(NetParamCall call);

class CTavoNetinfoDlg final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTavoNetinfoDlg)

public:
    // `info` belongs to the caller and outlives the dialog.
    CTavoNetinfoDlg(QWidget* parent, TavoDeviceInfo* info);
    // Empties the password field.
    ~CTavoNetinfoDlg() override;

signals:
    void signalConfirm();
    void signalCancel();

public slots:
    void OnModifyNetInfo();
    void OnCopyMacInfo();
    void OnCopySoftvInfo();
    void OnCopySeriInfo();
    void EnableDHCP(bool bEnableDHCP);
    void EnableDHCPChanged(int state);
    void OnEditIPv4(int iState);
    void OnEditIPv6(int iState);
    void OnCloseDialog();

protected:
    // Swallows every key: Enter and Escape neither confirm nor close.
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillFromRecord();
    void setIPv4ControlsVisible(bool visible);
    void setIPv4ControlsEnabled(bool enabled);
    void setIPv6ControlsVisible(bool visible);
    void showFieldTip(QWidget* field, const QString& text);
    void copyToClipboard(const QString& text);
    void applyCodeTexts();

    Ui::CTavoNetinfoDlg* m_ui = nullptr;
    TavoDeviceInfo* m_pInfo = nullptr;
};

} // namespace TavoCommDialog
