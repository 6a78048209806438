/*
 * Ties three parallel records of the open tabs together: the tab scene, the restore registry and
 * the single page in the stack. Each tab carries its module name and parameter as data, and every
 * lookup goes through that pair to the module and on to its page. A tab change runs from the
 * scene's signal through OnTabChangedSendLPCInfo to OnTabChanged, which updates the registry and
 * swaps the page. Tabs that open or move are reported to the registry with their index, so its
 * order follows the scene's.
 */
#include "src/Calvia/FW/shell/BaseDragFrame.h"

#include <QtCore/QDebug>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include "platform/Glimmet/ColorManager.h"
#include "platform/Glimmet/ShadeFrame.h"
#include "platform/orvo7731/IAbstractWidget.h"
#include "src/Calvia/FW/controlpanel/GuideManager.h"
#include "src/Calvia/FW/shell/ClientRestoreManager.h"
#include "src/Calvia/FW/shell/IClientMainWindowAPI.h"
#include "src/Calvia/FW/shell/IClientTabSceneAPI.h"
#include "src/Calvia/FW/shell/LayoutManager.h"
#include "src/Calvia/FW/shell/CustomEvent.h"
#include "src/Calvia/FW/shell/OverlayFrame.h"
#include "src/Calvia/FW/shell/PanelTabScene.h"
#include "src/Calvia/FW/shell/PanelTabView.h"
#include "src/Calvia/FW/shell/ViewStoregeManager.h"
#include "src/Calvia/FW/shell/WindowTitle.h"

namespace clientframework {

namespace {

constexpr int kInitialWidth = 1280;
constexpr int kInitialHeight = 800;
constexpr int kTabHolderMaxWidth = 16600;
constexpr int kStripSpacing = 5;
constexpr int kTabHolderStretch = 2;

const char* const kPanelImages = ":/Control/Panel/Images/ControlPanel/";
const char* const kTitleImages = ":/ClientFrameWork/Title/Images/System/Title/";

QPixmap titleImage(const char* name)
{
    return QPixmap(QString::fromLatin1(kTitleImages) + QLatin1String(name));
}

} // namespace

// Parts are built in the order they depend on each other: the strip frame and the scene come
// before applyTabSceneStyle, which writes to both, and the scene comes before the view that shows
// it. The scene's signals are connected last, so nothing that happens during construction reaches
// the slots.
CBaseDragFrame::CBaseDragFrame(QWidget* title, QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags), m_pTitle(title)
{
    setAcceptDrops(true);
    resize(kInitialWidth, kInitialHeight);
    // An accepted close therefore deletes the frame, while one that closeEvent ignores leaves it
    // alive.
    setAttribute(Qt::WA_DeleteOnClose);

    if (m_pTitle) {
        m_pTitle->setFixedHeight(kTitleHeight);
        // The title is known only as a QWidget, so its signals are connected by their text. A
        // signature that no longer matches shows up as a run-time warning and a dead connection,
        // not as a build error.
        connect(this, SIGNAL(SignalShowSize(int, int)), m_pTitle, SIGNAL(SignalShowSize(int, int)));
        connect(m_pTitle, SIGNAL(SignalChangeSystem(int)), this, SLOT(OnSignalChangeSystem(int)));
    }

    m_pStackedWidget = new QStackedWidget(this);
    m_pTabSceneBackWidget = new QFrame(this);
    m_pTabSceneBackWidget->setObjectName(QStringLiteral("m_pTabSceneBackWidget"));
    m_pTabScenceBgWidget = new QWidget(m_pTabSceneBackWidget);
    m_pTabScenceBgWidget->setObjectName(QStringLiteral("m_pTabScenceBgWidget"));
    m_pTabScenceBgWidget->setMaximumSize(kTabHolderMaxWidth, kTabStripHeight);
    m_pTabScenceBgWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_pPanelBtn = new QToolButton(m_pTabSceneBackWidget);
    m_pPanelBtn->setObjectName(QStringLiteral("m_pPanelBtn"));
    m_pPanelBtn->setFixedSize(kPanelButtonWidth, kTabStripHeight);
    auto* strip = new QHBoxLayout(m_pTabSceneBackWidget);
    strip->setSpacing(kStripSpacing);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addWidget(m_pPanelBtn, 0);
    strip->addWidget(m_pTabScenceBgWidget, kTabHolderStretch);

    const QString color = Glimmet::CColorManager::Instance()->getHomePanelBtnBgColor(Glimmet::getSkinType());
    const QString images = QString::fromLatin1(kPanelImages);
    // %1 is the image folder and %2 the highlight colour. The hover rule here has the same look as
    // the home style below, so hovering over the button previews the state it takes when the home
    // panel is shown.
    m_strPanelBtnTabStyle =
        QStringLiteral("QToolButton#m_pPanelBtn{border:none;image:url(%1ic_MainPanel_nor.png);}"
                       "QToolButton#m_pPanelBtn:hover{background-color:%2;image:url(%1view_sli.svg);}")
            .arg(images, color);
    m_strPanelBtnHomeStyle =
        QStringLiteral("QToolButton#m_pPanelBtn{border:none;background-color:%2;image:url(%1view_sli.svg);}")
            .arg(images, color);

    m_pTabScene = new CPanelTabScene(this, false);
    m_pTabScene->m_pmArrow = titleImage("ic_panelArrow_nor.png");
    m_pTabScene->m_pmUnSelArrowItem = titleImage("ic_panelArrow_nor.png");
    m_pTabScene->m_pmSelArrowItem = titleImage("ic_panelArrow_sli.svg");
    m_pTabScene->m_pmHoverArrowItem = titleImage("ic_panelArrow_hov.svg");
    applyTabSceneStyle();

    m_pTabView = new CPanelTabView(m_pTabScene, m_pTabScenceBgWidget);
    auto* holder = new QGridLayout(m_pTabScenceBgWidget);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(m_pTabView);
    m_pTabView->setCloseIcon(titleImage("tabclose.svg"));
    m_pTabView->setCloseHoverIcon(titleImage("tabclose_hov.svg"));

    // Direct connections: a tab change is handled before the scene's signal
    // returns.
    connect(m_pTabScene, &CPanelTabScene::SignalTabAboutToClose, this, &CBaseDragFrame::OnTabClosed,
            Qt::DirectConnection);
    connect(m_pTabScene, &CPanelTabScene::SignalTabDuplicateSelected, this, &CBaseDragFrame::OnTabDuplicateSelected,
            Qt::DirectConnection);
    connect(m_pTabScene, &CPanelTabScene::SignalTabMoved, this, &CBaseDragFrame::OnTabMoved, Qt::DirectConnection);
    connect(m_pTabScene, &CPanelTabScene::SignalCurrentChanged, this, &CBaseDragFrame::OnTabChangedSendLPCInfo,
            Qt::DirectConnection);
    connect(m_pTabScene, &CPanelTabScene::signalUpdateMouse, this, &CBaseDragFrame::onSignalUpdateMouse,
            Qt::DirectConnection);
    // The last link of the tab change chain. Being direct as well, it makes OnTabChanged finish
    // before the scene's signal returns.
    connect(this, &CBaseDragFrame::SignalCurrentChangedHandleLater, this, &CBaseDragFrame::OnTabChanged,
            Qt::DirectConnection);
}

CBaseDragFrame::~CBaseDragFrame() = default;

// Translates the layout's display modes 0, 1 and 2 into the scene's tab styles 1, 2 and 0. Any
// other mode, or a missing layout interface, leaves the scene's own setting in place.
void CBaseDragFrame::applyTabSceneStyle()
{
    IClientTabSceneAPI* api = CLayoutManager::Instance()->getTabSceneAPI();
    if (!api)
        return;
    const int displayMode = api->getTabDisplayMode();
    const int orientation = api->getTabOrientation();
    switch (displayMode) {
    case 0: m_pTabScene->m_iTabStyle = 1; break;
    case 1: m_pTabScene->m_iTabStyle = 2; break;
    case 2: m_pTabScene->m_iTabStyle = 0; break;
    default: break;
    }
    if (orientation == 0) {
        m_pTabScene->m_iOrientation = 0;
        m_pTabSceneBackWidget->setFixedHeight(kTabStripHeight);
    } else if (orientation == 2) {
        // In this orientation the strip's 32 pixels of thickness limit its width instead of its
        // height.
        m_pTabScene->m_iOrientation = 1;
        m_pTabSceneBackWidget->setFixedWidth(kTabStripHeight);
    }
}

void CBaseDragFrame::layoutParts()
{
    IClientMainWindowAPI* api = CLayoutManager::Instance()->getMainWindowAPI();
    if (!api)
        return;
    // The keys tell the layout which part is which, so they must keep their meaning: 1 is the
    // title bar, 2 the tab strip, 3 the page stack. The title may be null when the frame was built
    // without one.
    QMap<int, QWidget*> parts;
    parts.insert(1, m_pTitle);
    parts.insert(2, m_pTabSceneBackWidget);
    parts.insert(3, m_pStackedWidget);
    api->layoutMainWindow(this, parts);
}

CClientRestoreManager* CBaseDragFrame::registry() const
{
    return m_pRegistry ? m_pRegistry : CClientRestoreManager::Instance();
}

orvo7731::IAbstractWidget* CBaseDragFrame::moduleOf(const QString& name) const
{
    return CViewStoregeManager::Instance()->getAppWidget(name, false);
}

void CBaseDragFrame::resizeTitleBar()
{
    if (auto* title = qobject_cast<CWindowTitle*>(m_pTitle))
        title->requestResize();
}

// An open request is consumed here, while the overlay requests also go on to QFrame::event after
// they have been handled.
bool CBaseDragFrame::event(QEvent* e)
{
    const int type = static_cast<int>(e->type());
    if (type == CCustomEvent::kTypeOpenFrame || type == CCustomEvent::kTypeShowOverlay ||
        type == CCustomEvent::kTypeHideOverlay) {
        // The type number alone does not prove the class, so an event of another class with the
        // same number falls through to the base handler.
        if (auto* custom = dynamic_cast<CCustomEvent*>(e)) {
            if (type == CCustomEvent::kTypeOpenFrame) {
                openTab(custom->GetPairData(CCustomEvent::kKeyName).toString(),
                        custom->GetPairData(CCustomEvent::kKeyParameter).toString());
                return true;
            }
            if (type == CCustomEvent::kTypeShowOverlay) {
                // The widget pointer travels as an integer inside the event, so it is valid only
                // within this process, and the content must still exist when the event is
                // delivered. A missing value converts to 0 and reaches showOverlay as null.
                auto* content = reinterpret_cast<QWidget*>(
                    static_cast<quintptr>(custom->GetPairData(CCustomEvent::kKeyContent).toLongLong()));
                showOverlay(custom->GetPairData(CCustomEvent::kKeyName).toString(), content,
                            custom->GetPairData(CCustomEvent::kKeyWidth).toInt());
            } else {
                hideOverlay();
            }
        }
    }
    return QFrame::event(e);
}

// Creates the shade and the overlay on first use and keeps them for later calls. The shade comes
// first because the overlay is constructed with it. Null content still creates both, but sets no
// content and does not call onShowFrame.
void CBaseDragFrame::showOverlay(const QString& title, QWidget* content, int width)
{
    if (!m_pShadeFrame) {
        m_pShadeFrame = new Glimmet::CShadeFrame(this);
        m_pShadeFrame->setGeometry(m_pStackedWidget->geometry());
        m_pShadeFrame->hide();
    }
    if (!m_pOverlayFrame) {
        m_pOverlayFrame = new COverlayFrame(m_pShadeFrame, this);
        // Only the top and the height follow the page area; the overlay keeps its own horizontal
        // position here.
        QRect r = m_pOverlayFrame->geometry();
        r.moveTop(m_pStackedWidget->geometry().top());
        r.setHeight(m_pStackedWidget->height());
        m_pOverlayFrame->setGeometry(r);
    }
    if (content) {
        m_pOverlayFrame->setContent(title, content);
        m_pOverlayFrame->setFixedWidth(width);
        m_pOverlayFrame->onShowFrame();
    }
    resizeTitleBar();
}

void CBaseDragFrame::hideOverlay()
{
    if (m_pShadeFrame && m_pOverlayFrame)
        m_pOverlayFrame->onHideFrame();
}

// Keeps one tab for each pair of name and parameter: a second request for the same pair activates
// the existing tab. Otherwise the module must exist, deliver a page and allow being shown in a
// tab; if not, the failure is logged and neither the tabs nor the registry change.
void CBaseDragFrame::openTab(const QString& name, const QString& parameter)
{
    CGuideManager::Instance()->closeGuides();
    const int existing = indexOfTab(name, parameter);
    if (existing != -1) {
        m_pTabScene->activateTab(existing);
        return;
    }
    orvo7731::IAbstractWidget* widget = moduleOf(name);
    QWidget* page = widget ? widget->getWidget(m_pStackedWidget) : nullptr;
    if (!widget || !page || !widget->isShowInTab()) {
        qCritical().noquote() << QStringLiteral("Failed to Open [") + name + QStringLiteral("] Frame.");
        return;
    }
    const QString text = widget->getTabTitle();
    // The name and parameter stored here are what indexOfTab and tabFrame read back, so the list
    // must keep this order.
    m_pTabScene->insertTab(0, QIcon(widget->getTabIcon()), text, QVariant(QStringList{name, parameter}),
                           QIcon(widget->getTabSelectedIcon()), false);
    m_pTabScene->setTabToolTip(0, text);
    // Index 0 matches the place of the new tab. The entry is added before the tab is made current,
    // because OnTabChanged passes this name and parameter to setCurrentEntry.
    registry()->addEntry(this, 0, name, parameter);
    m_pTabScene->setCurrentIndex(0, false);
    setTabsMovable();
    if (name == QLatin1String("Alarm"))
        emit signalAlarmCenterOpened();
    showGuideOf(name);
    resizeTitleBar();
    // With the frame as context object, the timer does nothing if the frame is destroyed before it
    // fires.
    QTimer::singleShot(kTitleResizeDelayMs, this, &CBaseDragFrame::onTitleResizeFrame);
}

void CBaseDragFrame::showGuideOf(const QString& name)
{
    // The first-use guides: alarm picture saving with the alarm centre,
    // temperature saving with the history page.
    if (name == QLatin1String("Alarm"))
        CGuideManager::Instance()->showGuide(CGuideManager::kGuidePictureSave);
    else if (name == QLatin1String("History"))
        CGuideManager::Instance()->showGuide(CGuideManager::kGuideTempSave);
}

// Both parts must match: with a tab for "History" and "2" open, a search for "History" with an
// empty parameter gives -1. A pair of two empty strings stands for no tab and is refused at once.
int CBaseDragFrame::indexOfTab(const QString& name, const QString& parameter) const
{
    if (name.isEmpty() && parameter.isEmpty())
        return -1;
    const QStringList wanted{name, parameter};
    for (int i = 0; i < m_pTabScene->count(); ++i) {
        const QVariant data = m_pTabScene->tabData(i);
        // The search ends at the first tab without data.
        if (!data.isValid())
            break;
        if (data.toStringList() == wanted)
            return i;
    }
    return -1;
}

// Returns false and leaves both outputs alone when the tab has no data. The parameter is written
// only if the stored list has a second element, so callers pass in an empty string.
bool CBaseDragFrame::tabFrame(int index, QString& name, QString& parameter) const
{
    const QVariant data = m_pTabScene->tabData(index);
    if (!data.isValid())
        return false;
    const QStringList list = data.toStringList();
    name = list.value(0);
    if (list.size() > 1)
        parameter = list.at(1);
    return true;
}

void CBaseDragFrame::OnTabChangedSendLPCInfo(int iIndex, bool bValue)
{
    emit SignalCurrentChangedHandleLater(iIndex, bValue);
}

// Works because the stack never holds more than one page through this method, always at index 0.
// Passing null empties the page area.
void CBaseDragFrame::showPage(QWidget* page)
{
    if (QWidget* old = m_pStackedWidget->widget(0)) {
        // The page may have been hidden in the meantime, so it is shown again even though it is
        // already in place.
        if (old == page) {
            page->show();
            return;
        }
        // Removing a page from the stack neither deletes it nor changes its parent, so it can be
        // added again later.
        m_pStackedWidget->removeWidget(old);
        old->hide();
    }
    if (page) {
        m_pStackedWidget->addWidget(page);
        page->show();
    }
    m_pStackedWidget->update();
}

// Index -1 means that no tab is current and changes nothing. When the module or its page cannot be
// found, the previous page and current name stay, but the panel button still takes its tab look.
void CBaseDragFrame::OnTabChanged(int iIndex, bool bReSize)
{
    if (iIndex == -1)
        return;
    QString name;
    QString parameter;
    if (!tabFrame(iIndex, name, parameter))
        return;
    orvo7731::IAbstractWidget* widget = moduleOf(name);
    QWidget* page = widget ? widget->getWidget(m_pStackedWidget) : nullptr;
    if (widget && page) {
        registry()->setCurrentEntry(this, name, parameter);
        // Compared before the current name is overwritten. Switching from "History" with "1" to
        // "History" with "2" keeps the overlay open, while switching to "Alarm" closes it.
        if (m_pOverlayFrame && name != m_strCurrentName)
            m_pOverlayFrame->onHideFrame();
        m_strCurrentName = name;
        m_strCurrentParam = parameter;
        showPage(page);
    }
    m_pPanelBtn->setStyleSheet(m_strPanelBtnTabStyle);
    if (bReSize)
        resizeTitleBar();
}

// The counterpart of OnTabChanged for the home panel: no tab stays current, and the registry is
// told so with an empty name and parameter.
void CBaseDragFrame::OnShowPanelWidget()
{
    if (m_pTabScene) {
        m_pTabScene->resetCurrentIndex();
        registry()->setCurrentEntry(this, QString(), QString());
        // The home panel is held by a QPointer, which turns null when the widget is deleted; the
        // page area is then simply left empty.
        showPage(m_pPanelWidget);
        if (m_pOverlayFrame)
            m_pOverlayFrame->onHideFrame();
        m_pTabScene->clearSelection();
    }
    m_pPanelBtn->setStyleSheet(m_strPanelBtnHomeStyle);
}

// The argument is the index of the tab, whatever its name says. The subclass decides in
// canCloseTab, and a refusal leaves everything as it was.
void CBaseDragFrame::OnTabClosed(int iType)
{
    if (canCloseTab(iType)) {
        closeTab(iType);
        resizeTitleBar();
    }
}

void CBaseDragFrame::OnTabMoved(int iFrom, int iTo)
{
    // Without this the registry's order would drift from that of the tabs after a drag.
    registry()->moveEntry(this, iFrom, iTo);
}

// The tab is already current, so the page stays and only the title bar is laid out again.
void CBaseDragFrame::OnTabDuplicateSelected(int iIndex)
{
    QString name;
    QString parameter;
    if (tabFrame(iIndex, name, parameter))
        resizeTitleBar();
}

void CBaseDragFrame::OnSignalChangeSystem(int iSystemType)
{
    // Passed on before the parts are laid out again, so directly connected receivers have already
    // reacted when layoutParts runs.
    emit SignalChangeSystem(iSystemType);
    m_pStackedWidget->hide();
    m_pTabSceneBackWidget->hide();
    m_pStackedWidget->show();
    m_pTabSceneBackWidget->show();
    layoutParts();
}

void CBaseDragFrame::onSignalUpdateMouse()
{
    setCursor(Qt::ArrowCursor);
}

void CBaseDragFrame::onTitleResizeFrame()
{
    resizeTitleBar();
}

// Stacks the title at 0 to 34 and the strip at 34 to 66 pixels. The page stack is not placed here;
// the shade and the overlay take over the geometry it has at this moment.
void CBaseDragFrame::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_pTitle)
        m_pTitle->setGeometry(0, 0, width(), kTitleHeight);
    m_pTabSceneBackWidget->setGeometry(0, kTitleHeight, width(), kTabStripHeight);
    if (m_pShadeFrame)
        m_pShadeFrame->setGeometry(m_pStackedWidget->geometry());
    if (m_pOverlayFrame) {
        m_pOverlayFrame->setFixedHeight(m_pStackedWidget->height());
        if (!m_pOverlayFrame->isHidden())
            m_pOverlayFrame->alignToHost();
    }
}

// Closes tabs from the front until one refuses. With three tabs of which the second refuses, the
// first is closed for good, two remain and the window stays open.
void CBaseDragFrame::closeEvent(QCloseEvent* e)
{
    // The count is taken once because closeTab shortens the list; it also limits the loop to one
    // attempt for each tab.
    const int n = m_pTabScene->count();
    for (int i = 0; i < n; ++i) {
        if (!canCloseTab(0))
            break;
        closeTab(0);
    }
    if (m_pTabScene->count() == 0)
        e->accept();
    else
        e->ignore();
}

} // namespace clientframework
