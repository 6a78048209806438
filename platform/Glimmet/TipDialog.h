#pragma once

// Short messages by picture type: a notice with one button, or a notice
// whose one button names an action (copy the address, retry ...).

#include <QtCore/QString>

class QWidget;

namespace Glimmet {

class TipDialog final {
public:
    TipDialog() = delete;

    // Shows the message with the picture of `pixmapType` (CWarningDlg's
    // types) and an OK button, and waits until it is closed.
    static void showWarnMessageInfo(int pixmapType, const QString& title, const QString& text,
        QWidget* parent = nullptr);
    // Shows the message with one button of `buttonText`; 1 when that button
    // was pressed, 0 when the dialog was closed otherwise.
    static int showMessageInfoOkBtn(int pixmapType, const QString& title, const QString& text,
        const QString& buttonText, QWidget* parent = nullptr);
};

} // namespace Glimmet
