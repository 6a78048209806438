/*
 * Shows the resident division buttons and turns clicks, drops and removals into signals. It does
 * not edit the set itself: a drop emits signalItemChanged with mode 0, a removal with mode 1, and
 * the buttons change when rebuildButtons is called with new items. m_buttons maps the current
 * buttons to their division types, and clicks and removals look there, so a replaced button has no
 * effect. The event filter notes the pressed button in m_pLastPressed, because the menu action and
 * the drag-out both end in onRemoveBtn without saying which button is meant.
 */
#include "src/Calvia/FW/mainview/SplitBtnContainerView.h"

#include <QtCore/QMimeData>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QToolButton>

#include "platform/Glimmet/DragableToolButton.h"
#include "platform/Glimmet/Menu.h"
#include "platform/Glimmet/SplitType.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"
#include "ui_SplitBtnContainer.h"

namespace clientframework {

namespace {

constexpr int kButtonSize = 24;
// rebuildButtons passes this name to SetDragProperty and draggedSplitType reads it from the mime
// data, so a drag source must use the same spelling to be accepted here.
const char kSplitTypeProperty[] = "iSplitType";

// The division a drag carries; -1 when it carries none.
int draggedSplitType(const QMimeData* mime)
{
    if (!mime)
        return -1;
    bool ok = false;
    // A missing property is an invalid variant, for which toInt clears ok; that tells "no
    // division" apart from a real 0.
    const int type = mime->property(kSplitTypeProperty).toInt(&ok);
    return ok ? type : -1;
}

} // namespace

CSplitBtnContainerView::CSplitBtnContainerView(QWidget* parent)
    : QWidget(parent)
    , m_pUi(new Ui::CSplitBtnContainer)
{
    m_pUi->setupUi(this);
    setAcceptDrops(true);
    m_pMenu = new Glimmet::CMenu(this);
    m_pRemoveAction = m_pMenu->addAction(tr("CancelTheResident"));
    connect(m_pRemoveAction, &QAction::triggered, this, &CSplitBtnContainerView::onRemoveBtn);
    m_pUi->m_pPosWidget->hide();
}

CSplitBtnContainerView::~CSplitBtnContainerView()
{
    delete m_pUi;
}

void CSplitBtnContainerView::setLayoutManager(Glimmet::CWidgetLayoutMgr* pLayoutMgr)
{
    // Null is ignored, so a manager once set stays. Buttons built before it was set have no tool
    // tip until the next rebuild or the next onDeleteCustomLayout.
    if (pLayoutMgr)
        m_pLayoutMgr = pLayoutMgr;
}

QString CSplitBtnContainerView::toolTipOf(int iSplitType) const
{
    if (!m_pLayoutMgr)
        return {};
    const auto type = static_cast<SplitTypeData::SplitType>(iSplitType);
    // A custom layout is told by its name, a built-in division by its number of windows, for
    // example "4".
    if (Glimmet::IsCustomSplitType(type))
        return m_pLayoutMgr->GetLayoutNameByType(type);
    return QString::number(m_pLayoutMgr->GetWndCountByType(type));
}

void CSplitBtnContainerView::rebuildButtons(const SplitBtnItems& items)
{
    for (const auto& entry : m_buttons) {
        QToolButton* button = entry.first;
        m_pUi->horizontalLayout->removeWidget(button);
        button->hide();
        // Later: the button may be the one whose drag or click led here.
        button->deleteLater();
    }
    // The old buttons live on until the event loop deletes them. Emptying the map now means that
    // anything they still trigger finds no entry.
    m_buttons.clear();
    // Three items leave room for one more; four make the bar full, and dropEvent then turns drops
    // away.
    m_bFull = items.size() > 3;
    if (m_bFull)
        m_pUi->m_pPosWidget->hide();
    for (const auto& item : items) {
        const int type = item->splitType();
        auto* button = new Glimmet::CDragableToolButton(this);
        button->setIcon(QIcon(Glimmet::SplitTypeIconPath(type)));
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setIconSize(QSize(kButtonSize, kButtonSize));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // The filter must be on the button for onRemoveBtn to work, since it is what records the
        // pressed button.
        button->installEventFilter(this);
        button->SetDragProperty(kSplitTypeProperty, type);
        if (m_pLayoutMgr)
            button->setToolTip(toolTipOf(type));
        m_buttons.emplace(button, type);
        // The index is the same for all buttons, so a later item pushes the earlier ones along:
        // items 1, 4 and 9 stand in the layout as 9, 4, 1.
        m_pUi->horizontalLayout->insertWidget(2, button);
        connect(button, &QToolButton::clicked, this, &CSplitBtnContainerView::onBtnClicked);
        connect(button, &Glimmet::CDragableToolButton::signalDragout, this, &CSplitBtnContainerView::onRemoveBtn);
    }
    update();
}

std::vector<std::pair<QToolButton*, int>> CSplitBtnContainerView::buttons() const
{
    std::vector<std::pair<QToolButton*, int>> shown;
    // The layout is walked, not the map, because it holds the order in which the buttons stand.
    // Spacers and other widgets are not in m_buttons and drop out.
    for (int i = 0; i < m_pUi->horizontalLayout->count(); ++i) {
        auto* button = qobject_cast<QToolButton*>(m_pUi->horizontalLayout->itemAt(i)->widget());
        const auto it = m_buttons.find(button);
        if (it != m_buttons.end())
            shown.emplace_back(it->first, it->second);
    }
    return shown;
}

QWidget* CSplitBtnContainerView::posWidget() const
{
    return m_pUi->m_pPosWidget;
}

void CSplitBtnContainerView::onShowAcceptPos(bool bShow)
{
    if (!bShow) {
        m_pUi->m_pPosWidget->hide();
        return;
    }
    // With four buttons the place marker stays hidden, as a drop would be refused anyway.
    if (m_buttons.size() < 4) {
        m_pUi->m_pPosWidget->show();
        update();
    }
}

void CSplitBtnContainerView::onDeleteCustomLayout()
{
    if (!m_pLayoutMgr)
        return;
    QVector<SplitTypeData::SplitType> custom;
    m_pLayoutMgr->GetCustomLayoutType(custom);
    for (const auto& entry : m_buttons) {
        const auto type = static_cast<SplitTypeData::SplitType>(entry.second);
        // Built-in divisions are exempt; a custom one is stale once the layout manager no longer
        // lists its type.
        if (Glimmet::IsCustomSplitType(type) && !custom.contains(type)) {
            // The removal rebuilds the bar; the next call takes the next one.
            emit signalItemChanged(1, entry.second);
            // The return has to follow the signal directly: the request can lead back into
            // rebuildButtons, which clears the map this loop is walking.
            return;
        }
        // A renamed custom layout shows its new name; a built-in division
        // keeps its window count.
        const QString tip = toolTipOf(entry.second);
        if (entry.first->toolTip() != tip)
            entry.first->setToolTip(tip);
    }
}

void CSplitBtnContainerView::onBtnClicked()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    const auto it = m_buttons.find(button);
    if (it != m_buttons.end())
        emit signalBtnClicked(it->second);
}

void CSplitBtnContainerView::onRemoveBtn()
{
    // A button a rebuild has replaced is no longer in the map: nothing goes.
    const auto it = m_buttons.find(m_pLastPressed.data());
    if (!m_pLastPressed || it == m_buttons.end())
        return;
    emit signalItemChanged(1, it->second);
}

bool CSplitBtnContainerView::eventFilter(QObject* watched, QEvent* event)
{
    // Presses are only noted here and then passed on, so the button still gets its normal click
    // and drag handling. A left press matters as well, because it may start the drag-out that ends
    // in onRemoveBtn.
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            if (auto* button = qobject_cast<QToolButton*>(watched)) {
                m_pLastPressed = button;
                // Opens the menu at the button's lower right corner. popup returns at once, so the
                // choice arrives later through the action's signal.
                m_pMenu->popup(button->mapToGlobal(QPoint(0, 0)) + QPoint(kButtonSize, kButtonSize));
            }
        } else if (mouse->button() == Qt::LeftButton) {
            m_pLastPressed = qobject_cast<QToolButton*>(watched);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CSplitBtnContainerView::dragEnterEvent(QDragEnterEvent* event)
{
    // Type 0, which an item without a type reports, is not accepted on entry, so no drop of it
    // follows. A full bar still accepts the entry; the refusal comes in dropEvent.
    if (draggedSplitType(event->mimeData()) > 0)
        event->acceptProposedAction();
}

void CSplitBtnContainerView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
}

void CSplitBtnContainerView::dropEvent(QDropEvent* event)
{
    const int type = draggedSplitType(event->mimeData());
    if (type < 0 || m_bFull)
        return;
    emit signalItemChanged(0, type);
    // accept() keeps the move action just set, whereas acceptProposedAction() would put the
    // proposed action back.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CSplitBtnContainerView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_pUi->retranslateUi(this);
        // The menu action is made in the constructor, not in the form, so retranslateUi does not
        // reach it and its text is set again by hand.
        m_pRemoveAction->setText(tr("CancelTheResident"));
    }
    QWidget::changeEvent(event);
}

void CSplitBtnContainerView::showEvent(QShowEvent* event)
{
    // Custom layouts may have been deleted or renamed while the bar was hidden, so the buttons are
    // checked whenever it appears. One showing removes at most one stale button.
    onDeleteCustomLayout();
    QWidget::showEvent(event);
}

} // namespace clientframework
