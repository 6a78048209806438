#include "platform/Dorvane/InformationMgr.h"

#include "platform/Glimmet/WarningDlg.h"

namespace Dorvane {

void CInformationMgr::ShowInformationAtScreenRightBottom(const QString& text, QWidget* parent, bool flag1,
    bool flag2, bool flag3, bool flag4)
{
    emit SignalShowInformationAtScreenRightBottom(text, parent, flag1, flag2, flag3, flag4);
}

void CInformationMgr::ShowLastErrorInfo(const QString& errorText, const QString& secondText, const QString& heading,
    QWidget* parent)
{
    QString message = errorText;
    if (!secondText.isEmpty())
        message += (message.isEmpty() ? QString() : QStringLiteral("\n")) + secondText;
    Glimmet::CWarningDlg::ShowMessageInfo(
        heading, message, parent, Glimmet::CWarningDlg::getPixmap(Glimmet::CWarningDlg::kPixmapError));
}

} // namespace Dorvane
