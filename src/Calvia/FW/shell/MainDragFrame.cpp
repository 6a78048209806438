/*
 * Ties the tabs of the main window to the modules they show and to the restore registry. Signals
 * of the title bar are passed on for the window to act on, and a request for attention goes the
 * other way, down to the title. Closing has two steps: canCloseTab asks about a busy module and
 * may stop its work, while closeTab removes the tab without asking, so the question must come
 * first. A closed tab also leaves the registry, and when the last one goes the home panel comes
 * back.
 */
#include "src/Calvia/FW/shell/MainDragFrame.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include "platform/Glimmet/WarningDlg.h"
#include "platform/orvo7731/IAbstractWidget.h"
#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "src/Calvia/FW/shell/MainWindowTitle.h"
#include "src/Calvia/FW/shell/PanelTabScene.h"

namespace clientframework {

namespace {

// The window type of the main window's frame in the restore registry.
constexpr int kMainWindowType = 0;


} // namespace

CMainDragFrame::CMainDragFrame(QWidget* parent, Qt::WindowFlags flags, CClientRestoreManager* registry)
    : CBaseDragFrame(new CMainWindowTitle(parent), parent, flags)
{
    // Must come before registerFrame: the destructor unregisters through the same registry(), so
    // both calls have to reach one registry.
    if (registry)
        setRestoreManagerForTesting(registry);
    this->registry()->registerFrame(this, parentWidget(), kMainWindowType);
    layoutParts();
    // Connections by SIGNAL and SLOT text are matched at run time; a renamed signal still compiles
    // and only logs a warning.
    connect(title(), SIGNAL(SignalClicked()), this, SLOT(OnWindowTitleClicked()));
    connect(title(), SIGNAL(SignalShowMinSize()), this, SIGNAL(SignalShowMinSize()));
    connect(title(), SIGNAL(signalRestartApp()), this, SIGNAL(signalRestartApp()));
    connect(this, SIGNAL(SignalShowActiveStatus()), title(), SLOT(OnShowActiveStatus()));
    connect(title(), SIGNAL(signalResize()), this, SIGNAL(signalAppMax()));
}

void CMainDragFrame::OnWindowTitleClicked()
{
    // Nothing to do for the main window: a click on its title activates it
    // by itself, and dragging and double-clicking are the title's own.
}

CMainDragFrame::~CMainDragFrame()
{
    registry()->unregisterFrame(this);
}

bool CMainDragFrame::canCloseTab(int index)
{
    QString name;
    QString parameter;
    if (!tabFrame(index, name, parameter))
        return false;
    orvo7731::IAbstractWidget* widget = moduleOf(name);
    if (!widget)
        return false;
    if (!widget->isWorking())
        return true;
    // The busy text is a key of this class's context too.
    const QString text =
        QCoreApplication::translate(metaObject()->className(), widget->getWorkingTip().toUtf8().constData()) +
        tr("StopItNow");
    if (Glimmet::CWarningDlg::CheckMessageInfo(tr("Information"), text, this) == 1) {
        widget->stopWorking();
        return true;
    }
    return false;
}

void CMainDragFrame::closeTab(int index)
{
    QString name;
    QString parameter;
    if (!tabFrame(index, name, parameter))
        return;
    orvo7731::IAbstractWidget* widget = moduleOf(name);
    if (!widget)
        return;
    // Name and parameter were read while the index was still valid; after removeTab it may mean
    // the next tab.
    registry()->removeEntry(this, name, parameter);
    tabScene()->removeTab(index);
    widget->onTabRemoved();
    setTabsMovable();
    if (tabScene()->count() == 0)
        OnShowPanelWidget();
    // Comes last, so the main window docks the alarm page again only after its tab is gone.
    if (name == QLatin1String("Alarm"))
        emit signalAlarmCenterRemoved();
}

void CMainDragFrame::setTabsMovable()
{
    tabScene()->m_bMovable = true;
}

void CMainDragFrame::setPanelWidget(QWidget* widget)
{
    m_pPanelWidget = widget;
    showPage(widget);
    tabScene()->clearSelection();
    // A second connect would make one click call OnShowPanelWidget twice.
    if (!m_bPanelBtnConnected) {
        connect(m_pPanelBtn, &QToolButton::clicked, this, &CBaseDragFrame::OnShowPanelWidget);
        m_bPanelBtnConnected = true;
    }
    tabScene()->resetCurrentIndex();
    m_pPanelBtn->setStyleSheet(m_strPanelBtnHomeStyle);
}

void CMainDragFrame::selectTab(int index)
{
    if (index == -1)
        OnShowPanelWidget();
    else
        tabScene()->activateTab(index);
}

CMainWindowTitle* CMainDragFrame::mainTitle() const
{
    return static_cast<CMainWindowTitle*>(title());
}

void CMainDragFrame::resizeTitle()
{
    resizeTitleBar();
}

} // namespace clientframework
