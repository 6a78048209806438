#include "platform/Dorvane/InformationMgr.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QApplication>

#include "platform/Glimmet/InformationDlg.h"
#include "platform/Glimmet/WarningDlg.h"

namespace Dorvane {

void CInformationMgr::ShowSnapshotAtScreenRightBottom(const QString& path, QWidget* parent)
{
    Glimmet::CSnapshotInfoWnd::ShowInformationAtScreenRightBottom(path, parent);
}

CInformationMgr::CInformationMgr()
{
    // The first request may come from a worker thread; the notice window
    // must still be made on the GUI thread.
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    connect(this, &CInformationMgr::SignalShowInformationAtScreenRightBottom, this,
        [](const QString& text, QWidget* parent, bool flag1, bool flag2, bool flag3, bool flag4) {
            // Without a widget application (services, console tools) there is
            // no screen to show it on.
            if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
                return;
            // A notice queued from another thread may arrive after its widget
            // is gone; the pointer is then only compared, never followed.
            if (parent && !QApplication::allWidgets().contains(parent))
                parent = nullptr;
            Glimmet::CInformationDlg::ShowInformationAtScreenRightBottom(
                text, parent, flag1, flag2, flag3, flag4, false);
        });
}

void CInformationMgr::ShowInformationAtScreenRightBottom(const QString& text, QWidget* parent, bool flag1,
    bool flag2, bool flag3, bool flag4)
{
    emit SignalShowInformationAtScreenRightBottom(text, parent, flag1, flag2, flag3, flag4);
}

void CInformationMgr::ShowInformationAtScreenRightBottomWithLabel(
    const QString& text, QWidget* parent, int labelKind)
{
    emit SignalShowInformationAtScreenRightBottom(
        text, parent, false, labelKind == kLabelError, labelKind == kLabelSuccess, false);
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

void CInformationMgr::ShowMessageInfo(const QString& title, const QString& text, QWidget* parent)
{
    Glimmet::CWarningDlg::ShowMessageInfo(
        title, text, parent, Glimmet::CWarningDlg::getPixmap(Glimmet::CWarningDlg::kPixmapError));
}

void CInformationMgr::ShowInfoAtRightBottomANDAddEvent(const QString& text, QWidget* parent)
{
    ShowInformationAtScreenRightBottom(text, parent);
    emit SignalAddEvent(text);
}

void CInformationMgr::ShowEventInformation(const QString& text)
{
    if (!text.isEmpty())
        emit SignalAddEvent(text);
}

} // namespace Dorvane
