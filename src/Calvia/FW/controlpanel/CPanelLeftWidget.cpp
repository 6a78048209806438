/*
 * Builds the module list as widgets embedded in a graphics scene, each held by a proxy that gives
 * it its place. The constructor places the edit button's holder, then makes the tile page from the
 * component manager's items and sets it below through addGroup. After that, resizeEvent drives the
 * rest: it sizes the scene, then signals the pages, which may change their columns, and last
 * onUpdateWheelFlag, which decides whether wheelEvent may scroll.
 */
#include "src/Calvia/FW/controlpanel/CPanelLeftWidget.h"

#include <QtGui/QResizeEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QGraphicsProxyWidget>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/Windows.h"
#include "src/Calvia/FW/controlpanel/CPanelSubConciseWidget.h"
#include "src/Calvia/FW/shell/ComponentManager.h"

// Must stand outside the namespace, because the macro specialises a template of Qt's global
// namespace.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace clientframework {

namespace {

constexpr int kEditButtonSize = 28;
constexpr int kEditIconSize = 24;
constexpr QPointF kEditHolderPosition(70, 60);
constexpr qreal kFirstGroupIndent = 35;
constexpr qreal kFirstGroupOverlap = 30;
constexpr int kSceneWidth = 5000;
constexpr int kSceneBottomRoom = 30;
constexpr int kGroupTitleWidth = 400;
constexpr int kGroupTitlePointSize = 11;
// What the wheel rule adds to the pages' heights, and keeps free of the
// window's height.
constexpr int kWheelRoom = 50;

} // namespace

CPanelLeftWidget::CPanelLeftWidget(QWidget* parent) : QGraphicsView(parent)
{
    // Registered under the spelling used in signalPermissionFrameIDs, so that a queued connection
    // can copy the argument.
    qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");

    m_pScene = new QGraphicsScene();
    setScene(m_pScene);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(0);
    setAttribute(Qt::WA_StyledBackground);

    // Has no parent because a scene accepts only top-level widgets; the proxy then owns the
    // holder.
    auto* holder = new QWidget();
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_pEditBtn = new QToolButton(holder);
    m_pEditBtn->setObjectName(QStringLiteral("m_pEditBtn"));
    m_pEditBtn->setFixedSize(kEditButtonSize, kEditButtonSize);
    m_pEditBtn->setStyleSheet(QStringLiteral("QToolButton{border:none;background-color: #36393e;}"));
    m_pEditBtn->setIcon(QIcon(QStringLiteral(":/Control/Panel/Images/ControlPanel/Edit.svg")));
    m_pEditBtn->setIconSize(QSize(kEditIconSize, kEditIconSize));
    holderLayout->addWidget(m_pEditBtn);
    m_pEditBtn->hide();
    // The holder keeps the button's room while the button is hidden, so the
    // first group stands at the same place either way.
    holder->setFixedSize(kEditButtonSize, kEditButtonSize);
    // Only the button shows: the holder paints no window ground of its own.
    holder->setAttribute(Qt::WA_TranslucentBackground);
    QGraphicsProxyWidget* holderProxy = m_pScene->addWidget(holder);
    holderProxy->setPos(kEditHolderPosition);
    m_proxies << holderProxy;

    std::vector<AppItem> items;
    CComponentManager::Instance()->getAppItems(items);
    const QString group = tr("SoftwareApplication");
    for (const AppItem& item : items) {
        // The group name is the same for each item, so the first one makes the page and the later
        // ones only add a tile. With three items, the first creates the page and its first tile,
        // and the other two take this branch.
        if (CPanelSubConciseWidget* page = m_groupMap.value(group)) {
            page->addAppItem(item);
            continue;
        }
        auto* page = new CPanelSubConciseWidget(nullptr);
        m_groupMap.insert(group, page);
        m_pageMap.insert(group, page);
        // Gives the page the whole list for later relayouts; it makes no tiles, so the tiles are
        // still added one by one.
        page->setAppItems(items);
        page->addAppItem(item);
        page->setGroupTitle(group);
        page->setTitleWidth(kGroupTitleWidth);
        connect(this, &CPanelLeftWidget::signalResizeEvent, page, &CPanelSubConciseWidget::onResizeEvent);
        addGroup(page, QString());
    }
    onUpdateWheelFlag();

    // Connected after the pages on purpose: direct connections run in the order they were made, so
    // the pages have taken their new size before their heights are summed.
    connect(this, &CPanelLeftWidget::signalResizeEvent, this, &CPanelLeftWidget::onUpdateWheelFlag);
}

CPanelLeftWidget::~CPanelLeftWidget()
{
    // The scene has no parent: it goes with the view, and the groups with it.
    setScene(nullptr);
    delete m_pScene;
}

void CPanelLeftWidget::setDescriptionWidth(int width)
{
    for (CPanelSubConciseWidget* page : qAsConst(m_pageMap))
        page->setDescriptionWidth(width);
}

void CPanelLeftWidget::addGroup(QWidget* widget, const QString& title)
{
    // Places the widget relative to the last proxy, so the order of calls is the order on the
    // page. Groups added from outside are not in m_pageMap and do not count in the wheel rule.
    m_groups << widget;
    QGraphicsProxyWidget* proxy = nullptr;
    if (title.isEmpty()) {
        proxy = m_pScene->addWidget(widget);
    } else {
        auto* holder = new QWidget();
        auto* layout = new QVBoxLayout(holder);
        auto* label = new QLabel(title, holder);
        QFont font = this->font();
        font.setPointSize(kGroupTitlePointSize);
        font.setBold(true);
        label->setFont(font);
        layout->addWidget(label, 1, Qt::AlignLeft);
        layout->addWidget(widget, 0);
        proxy = m_pScene->addWidget(holder);
    }
    if (m_proxies.isEmpty()) {
        proxy->setPos(0, 0);
    } else {
        const QRectF last = m_proxies.last()->mapRectToScene(m_proxies.last()->boundingRect());
        if (m_bFirstPlacement) {
            // The last proxy is the edit button's holder here: at (70, 60) and 28 high, it puts
            // the first group at x 70 + 35 = 105 and y 88 - 30 = 58. Later groups line up with
            // that left edge.
            proxy->setPos(last.left() + kFirstGroupIndent, last.bottom() - kFirstGroupOverlap);
            m_bFirstPlacement = false;
        } else {
            proxy->setPos(last.left(), last.bottom());
        }
    }
    m_proxies << proxy;
}

void CPanelLeftWidget::OnUpdate(int) {}

void CPanelLeftWidget::onUpdateWheelFlag()
{
    int total = kWheelRoom;
    for (CPanelSubConciseWidget* page : qAsConst(m_pageMap))
        total += page->height();
    QWidget* window = Glimmet::GetIndependentWindow(this, nullptr);
    // Without a window the flag keeps its last value, which is true at the start.
    if (!window)
        return;
    // The room counts on both sides: in a window 800 high, the wheel works once the pages' heights
    // add up to more than 700.
    m_bWheel = total > window->height() - kWheelRoom;
}

void CPanelLeftWidget::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    m_iViewHeight = event->size().height();
    m_iViewWidth = event->size().width();
    if (!m_proxies.isEmpty()) {
        const qreal top = m_proxies.last()->mapRectToScene(m_proxies.last()->boundingRect()).top();
        // The height lets the last group be scrolled up to the top of the view. With its top at 58
        // and a view 600 high, the scene is 58 + 600 + 30 = 688 high.
        m_pScene->setSceneRect(0, 0, kSceneWidth, top + m_iViewHeight + kSceneBottomRoom);
    }
    // The event lives only during this call, so receivers must be connected directly and must not
    // keep the pointer.
    emit signalResizeEvent(event);
}

void CPanelLeftWidget::wheelEvent(QWheelEvent* event)
{
    if (m_bWheel) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // Accepted although nothing scrolls, so that the event does not travel on to the parent
    // widget.
    event->accept();
}

} // namespace clientframework
