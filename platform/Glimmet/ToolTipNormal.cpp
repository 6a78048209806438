/*
 * Drives one CToolTipWindow in a slot separate from CToolTip's, so a tip of each kind can be
 * visible at once.
 */
#include "platform/Glimmet/ToolTipNormal.h"

#include <QtCore/QPointer>

#include "platform/Glimmet/ToolTipWindow.h"

namespace Glimmet {

namespace {
QPointer<CToolTipWindow>& tipSlot()
{
    static QPointer<CToolTipWindow> slot;
    return slot;
}
} // namespace

void CToolTipNormal::ShowText(const QPoint& globalPos, const QString& text, QWidget* parent, int milliseconds)
{
    CToolTipWindow::Get(tipSlot(), QStringLiteral("GlimmetToolTipNormal"), parent)->ShowAt(globalPos, text, milliseconds);
}

void CToolTipNormal::HideText()
{
    if (tipSlot())
        tipSlot()->hide();
}

bool CToolTipNormal::IsVisible()
{
    return tipSlot() && tipSlot()->isVisible();
}

QString CToolTipNormal::GetText()
{
    // A hidden window still holds its last text, so visibility is checked before the text is read.
    return IsVisible() ? tipSlot()->text() : QString();
}

} // namespace Glimmet
