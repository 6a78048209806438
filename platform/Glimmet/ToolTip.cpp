/*
 * Keeps one shared tip window in a static slot, which ShowText fills through CToolTipWindow::Get
 * and the other methods only look at.
 */
#include "platform/Glimmet/ToolTip.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/ToolTipWindow.h"

namespace Glimmet {

namespace {
// The QPointer turns null when the window is destroyed along with its parent, so the checks below
// never touch a deleted tip.
QPointer<CToolTipWindow>& tipSlot()
{
    static QPointer<CToolTipWindow> slot;
    return slot;
}
} // namespace

void CToolTip::ShowText(const QPoint& globalPos, const QString& text, QWidget* parent, int milliseconds)
{
    CToolTipWindow::Get(tipSlot(), QStringLiteral("GlimmetToolTip"), parent)->ShowAt(globalPos, text, milliseconds);
}

void CToolTip::HideText()
{
    if (tipSlot())
        tipSlot()->hide();
}

bool CToolTip::IsVisible()
{
    return tipSlot() && tipSlot()->isVisible();
}

QString CToolTip::GetText()
{
    return IsVisible() ? tipSlot()->text() : QString();
}

void CToolTip::ShowAtField(QWidget* field, const QString& text)
{
    field->setFocus();
    ShowText(field->mapToGlobal(QPoint(0, 0)), text, field);
}

} // namespace Glimmet
