#pragma once

// The modal dialog in which the operator gives inactive devices found on the
// local network their administrator ("admin") password: typed twice, its
// strength shown while it is typed, checked on confirmation and handed back
// to the caller, who activates the devices with it.

#include <QtCore/QString>

#include "platform/Glimmet/BaseDialogWithBottom.h"
#include "platform/Glimmet/WidgetSizeFactory.h"

namespace Ui {
class CActiveDeviceDialog;
}

namespace TavoCommDialog {

// The caller's record of an activation: the dialog writes only `password`,
// and only when it is accepted.
struct ActiveDeviceResult {
    QString userName;
    QString deviceName;
    QString password;
};

class CActiveDeviceDialog final : public Glimmet::CBaseDialogWithBottom, public Glimmet::CWidgetSizeFactory {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CActiveDeviceDialog)

public:
    // `result` belongs to the caller and outlives the dialog.
    CActiveDeviceDialog(QWidget* parent, ActiveDeviceResult* result);
    // Empties both password fields, so no copy of the password stays behind.
    ~CActiveDeviceDialog() override;

    // The strength shown: 0 none, 1 weak, 2 medium, 3 strong.
    int shownLevelForTesting() const { return m_shownLevel; }

public slots:
    void OnActive();
    void OnTextChanged(QString strText);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Every character printable ASCII or white space; an empty text passes.
    static bool isPasswordCharsetValid(const QString& password);
    void showFieldTip(QWidget* field, const QString& text);
    // The password rule, as the tip under the field and the refusal say it.
    static QString ruleText();
    void applyCodeTexts();

    Ui::CActiveDeviceDialog* m_ui = nullptr;
    ActiveDeviceResult* m_pResult = nullptr;
    int m_shownLevel = 0;
};

} // namespace TavoCommDialog
