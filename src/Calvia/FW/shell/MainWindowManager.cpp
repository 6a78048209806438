/*
 * Sends requests that name a module to the frame showing it. hostFrame looks the frame up in the
 * registry by name and parameter and falls back to the first registered one; with no frame at all
 * a request ends silently. Opening a module and showing or hiding an overlay travel as
 * CCustomEvent through sendEvent, so they are handled before the call returns. Dialog modules and
 * the maintenance page skip the events and are called directly.
 */
#include "src/Calvia/FW/shell/MainWindowManager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QMetaObject>

#include "platform/orvo7731/AbstractDialog.h"
#include "src/Calvia/FW/controlpanel/GuideManager.h"
#include "src/Calvia/FW/resources/maintainAndManagement.h"
#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "src/Calvia/FW/shell/CustomEvent.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"

namespace clientframework {

CClientRestoreManager* CMainWindowManager::registry() const
{
    return m_pRegistry ? m_pRegistry : CClientRestoreManager::Instance();
}

QObject* CMainWindowManager::hostFrame(const QString& hostName, const QString& hostParameter) const
{
    CClientRestoreManager* restore = registry();
    QObject* frame = restore->findFrame(hostName, hostParameter);
    return frame ? frame : restore->frameAt(0);
}

void CMainWindowManager::openFrame(const QString& name, const QString& parameter)
{
    orvo7731::IAbstractWidget* widget = CViewStoregeManager::Instance()->getAppWidget(name, false);
    if (!widget) {
        qCritical().noquote() << QStringLiteral("Failed to Open [") + name + QStringLiteral("] Frame.");
        return;
    }
    // A dialog module opens over the main window without a hosting frame, and the parameter is not
    // passed to it.
    if (auto* dialog = dynamic_cast<CAbstractDialog*>(widget)) {
        dialog->showDialog(m_pMainWindow);
        return;
    }
    QObject* frame = hostFrame(name, parameter);
    if (!frame)
        return;
    // sendEvent runs the handler at once and does not take ownership, so the event can live on the
    // stack; postEvent would need one from the heap.
    CCustomEvent event(CCustomEvent::kTypeOpenFrame);
    event.InsertPairData(CCustomEvent::kKeyName, name);
    event.InsertPairData(CCustomEvent::kKeyParameter, parameter);
    QCoreApplication::sendEvent(frame, &event);
}

void CMainWindowManager::showOverlayFrame(const QString& title, QWidget* content, const QString& hostName, int width,
                                          const QString& hostParameter)
{
    // The maintenance module is found by its name alone.
    const QString lookup = hostName == QLatin1String(CmaintainAndManagement::kName) ? QString() : hostParameter;
    QObject* frame = hostFrame(hostName, lookup);
    if (!frame)
        return;
    CCustomEvent event(CCustomEvent::kTypeShowOverlay);
    event.InsertPairData(CCustomEvent::kKeyName, title);
    // The pointer travels as a plain integer, so nothing notices if the widget dies: the content
    // must stay alive until the handler has read it.
    event.InsertPairData(CCustomEvent::kKeyContent, static_cast<qlonglong>(reinterpret_cast<quintptr>(content)));
    event.InsertPairData(CCustomEvent::kKeyHostName, hostName);
    event.InsertPairData(CCustomEvent::kKeyWidth, width);
    event.InsertPairData(CCustomEvent::kKeyHostParameter, hostParameter);
    QCoreApplication::sendEvent(frame, &event);
}

void CMainWindowManager::hideOverlayFrame(const QString& hostName, const QString& hostParameter)
{
    // Must follow the same rule as showOverlayFrame, or the hide request could reach another frame
    // than the overlay's.
    const QString lookup = hostName == QLatin1String(CmaintainAndManagement::kName) ? QString() : hostParameter;
    QObject* frame = hostFrame(hostName, lookup);
    if (!frame)
        return;
    CCustomEvent event(CCustomEvent::kTypeHideOverlay);
    QCoreApplication::sendEvent(frame, &event);
}

void CMainWindowManager::switchMaintainPage(const QString& name, const QString&, int page,
                                            const std::string& subPage)
{
    orvo7731::IAbstractWidget* widget = CViewStoregeManager::Instance()->getAppWidget(name, false);
    // A missing widget or a module of another class gives null here, and the request does nothing.
    if (auto* maintain = dynamic_cast<CmaintainAndManagement*>(widget))
        maintain->jumpToPage(page, subPage);
}

void CMainWindowManager::setWindowsVisible(bool visible)
{
    // The main window's class belongs to the main window's own library:
    // its alarm dock is reached through the meta-object.
    if (m_pMainWindow && m_pMainWindow->inherits("clientframework::CMainWindow"))
        QMetaObject::invokeMethod(m_pMainWindow, "setAlarmDockVisible", Qt::DirectConnection, Q_ARG(bool, visible));
    QList<QWidget*> windows;
    registry()->windows(windows);
    for (QWidget* window : windows) {
        if (window)
            window->setVisible(visible);
    }
    CGuideManager::Instance()->setGuidesVisible(visible);
}

} // namespace clientframework
