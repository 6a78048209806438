#pragma once

// The windows of other subsystems that the title bar's menus open: one
// content widget and one host dialog of each kind for the whole process,
// created on the first opening and shown again, with the state they had, at
// every later one; each opening sizes the dialog to the content anew.

#include <functional>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

namespace Glimmet {
class CBaseDialog;
}

namespace clientframework {

class CToolWindowHost final {
public:
    using ContentFactory = std::function<QWidget*(QWidget* parent)>;

    // `extraHeight` is added to the content's height for the dialog.
    explicit CToolWindowHost(int extraHeight) : m_extraHeight(extraHeight) {}

    // The content, created with the parent window of `menu` when missing.
    QWidget* content(QWidget* menu, const ContentFactory& factory);
    // Puts the content into the host dialog (created with the independent
    // window of `menu` when missing), titles it and shows it without
    // blocking, inside the window the menu was opened from.
    void show(QWidget* menu, const QString& title);

    QWidget* contentForTesting() const { return m_content; }
    Glimmet::CBaseDialog* dialogForTesting() const;

private:
    int m_extraHeight = 0;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_dialog;
};

} // namespace clientframework
