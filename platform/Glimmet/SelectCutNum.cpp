/*
 * Runs a pop-up of draggable division buttons. The built-in ones are made once and laid out in a
 * grid, while the custom ones are discarded and remade from the layout manager's list. The window
 * limit, checked by fits(), decides which buttons are shown. A click only reports the chosen type;
 * the checked mark follows m_iCheckedType, which onSetCheckedBtn sets.
 */
#include "platform/Glimmet/SelectCutNum.h"

#include <QtCore/QEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/DragableToolButton.h"
#include "platform/Glimmet/SplitType.h"
#include "platform/Glimmet/WidgetLayoutMgr.h"

namespace Glimmet {

namespace {

constexpr int kColumns = 5;
constexpr int kButtonSize = 28;
constexpr int kIconSize = 24;
// makeDivisionButton stores the type under this key and onDivisionClicked reads it back, so both
// must use the same name.
const char kSplitTypeProperty[] = "iSplitType";
const char kPictures[] = ":/Glimmet/CutWnd/Images/CutWnd/";
// The user-defined divisions the editor can make.
constexpr int kCustomLayoutCount = SplitTypeData::Split_Custom_5 - SplitTypeData::Split_Custom_1 + 1;

} // namespace

CSelectCutNum::CSelectCutNum(CWidgetLayoutMgr* pLayoutMgr, QWidget* pAnchor, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_pLayoutMgr(pLayoutMgr)
    , m_pAnchor(pAnchor)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);

    m_pTitle = new QLabel(this);
    m_pTitle->setObjectName(QStringLiteral("GlimmetCutNumTitle"));
    layout->addWidget(m_pTitle);
    m_pBuiltInGrid = new QGridLayout;
    m_pBuiltInGrid->setSpacing(8);
    layout->addLayout(m_pBuiltInGrid);
    // A division without an icon path gets no button, so GetSupportSplitType leaves it out too.
    for (const SplitTypeData::SplitType type : BuiltInSplitTypes()) {
        if (!SplitTypeIconPath(type).isEmpty())
            m_builtInButtons.insert(static_cast<int>(type), makeDivisionButton(static_cast<int>(type), this));
    }

    m_pCustomTitle = new QLabel(this);
    m_pCustomTitle->setObjectName(QStringLiteral("GlimmetCutNumCustomTitle"));
    layout->addWidget(m_pCustomTitle);
    m_pCustomRow = new QHBoxLayout;
    m_pCustomRow->setSpacing(8);
    // The stretch goes in first: custom buttons are later inserted before it and the two edit
    // buttons appended after it, which keeps the groups at opposite ends.
    m_pCustomRow->addStretch(1);
    auto makeEditButton = [this](const char* name, const char* picture, bool bAddMode) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setIcon(QIcon(QLatin1String(kPictures) + QLatin1String(picture)));
        // The signal goes out before hide(), so a directly connected receiver runs while the
        // pop-up is still open; onDivisionClicked does it the other way round.
        connect(button, &QToolButton::clicked, this, [this, bAddMode] {
            emit SignalClickedEditCustomBtn(bAddMode);
            hide();
        });
        m_pCustomRow->addWidget(button);
        return button;
    };
    m_pBtnAddCustom = makeEditButton("GlimmetCutNumAddCustom", "CustomAdd.svg", true);
    m_pBtnEditCustom = makeEditButton("GlimmetCutNumEditCustom", "CustomEdit.svg", false);
    layout->addLayout(m_pCustomRow);

    retranslate();
    // Also lays out the built-in buttons, which are in no grid cell until applyVisibility runs. It
    // needs the add and edit buttons to exist already.
    updateCustomButtons();
}

CSelectCutNum::~CSelectCutNum() = default;

CDragableToolButton* CSelectCutNum::makeDivisionButton(int iSplitType, QWidget* parent)
{
    auto* button = new CDragableToolButton(parent);
    button->setObjectName(QStringLiteral("GlimmetCutNumBtn"));
    button->setCheckable(true);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(QIcon(SplitTypeIconPath(iSplitType)));
    button->SetDragProperty(kSplitTypeProperty, iSplitType);
    connect(button, &QToolButton::clicked, this, &CSelectCutNum::onDivisionClicked);
    // The flag is set before the signal, so that a deactivation caused by the drag or by a
    // receiver does not close the pop-up.
    connect(button, &CDragableToolButton::signalDragBegin, this, [this] {
        m_bDragging = true;
        emit siganlBtnMove(true);
    });
    connect(button, &CDragableToolButton::signalDragEnd, this, [this] {
        m_bDragging = false;
        emit siganlBtnMove(false);
    });
    return button;
}

QVector<SplitTypeData::SplitType> CSelectCutNum::GetSupportSplitType() const
{
    QVector<SplitTypeData::SplitType> types;
    for (const SplitTypeData::SplitType type : BuiltInSplitTypes()) {
        if (m_builtInButtons.contains(type) && fits(type))
            types.append(type);
    }
    for (const auto& entry : m_customButtons) {
        // isHidden() reads the button's own flag, so the answer also holds while the whole pop-up
        // is closed; isVisible() would be false then.
        if (!entry.second->isHidden())
            types.append(static_cast<SplitTypeData::SplitType>(entry.first));
    }
    return types;
}

void CSelectCutNum::UpdatetCustomLayoutBtns(const QString& strCustomLayoutFile)
{
    // The reload comes first because the rebuild asks the manager for its current types.
    if (m_pLayoutMgr)
        m_pLayoutMgr->ReLoadCustomLayout(strCustomLayoutFile);
    updateCustomButtons();
}

void CSelectCutNum::updateCustomButtons()
{
    // Deletion waits for the event loop, so a button survives if the rebuild was started from its
    // own signal. Until then it must be out of the row and hidden.
    for (const auto& entry : m_customButtons) {
        m_pCustomRow->removeWidget(entry.second);
        entry.second->hide();
        entry.second->deleteLater();
    }
    m_customButtons.clear();
    // Stays empty without a manager, which leaves no custom buttons and disables editing.
    QVector<SplitTypeData::SplitType> custom;
    if (m_pLayoutMgr)
        m_pLayoutMgr->GetCustomLayoutType(custom);
    int index = 0;
    for (const SplitTypeData::SplitType type : custom) {
        CDragableToolButton* button = makeDivisionButton(static_cast<int>(type), this);
        button->setHidden(!fits(static_cast<int>(type)));
        // Counting up from 0 keeps the manager's order and stays ahead of the stretch.
        m_pCustomRow->insertWidget(index++, button);
        m_customButtons.append({ static_cast<int>(type), button });
    }
    // Adding stops once as many layouts exist as there are custom types; editing needs at least
    // one.
    m_pBtnAddCustom->setEnabled(custom.size() < kCustomLayoutCount);
    m_pBtnEditCustom->setEnabled(!custom.isEmpty());
    // The new buttons have neither tool tip nor mark until the next two calls. This one also
    // resizes the pop-up.
    applyVisibility();
    UpdateBtnText();
    applyChecked();
}

void CSelectCutNum::UpdateBtnText()
{
    for (auto it = m_builtInButtons.cbegin(); it != m_builtInButtons.cend(); ++it) {
        const int count
            = m_pLayoutMgr ? m_pLayoutMgr->GetWndCountByType(static_cast<SplitTypeData::SplitType>(it.key())) : 0;
        // A count of 0 gives an empty tool tip rather than showing "0".
        it.value()->setToolTip(count > 0 ? QString::number(count) : QString());
    }
    for (const auto& entry : m_customButtons) {
        entry.second->setToolTip(m_pLayoutMgr
                ? m_pLayoutMgr->GetLayoutNameByType(static_cast<SplitTypeData::SplitType>(entry.first))
                : QString());
    }
}

void CSelectCutNum::SetMaxWndNum(int iMaxWndNum, bool bRefresh)
{
    // Zero and negative limits both become 0, which fits() treats as no limit.
    m_iMaxWndNum = iMaxWndNum > 0 ? iMaxWndNum : 0;
    if (bRefresh) {
        applyVisibility();
        // applyVisibility places only the built-in buttons, so the custom ones are updated here.
        for (const auto& entry : m_customButtons)
            entry.second->setHidden(!fits(entry.first));
    }
}

bool CSelectCutNum::fits(int iSplitType) const
{
    // Without a manager no count can be looked up, so every division is let through.
    if (m_iMaxWndNum <= 0 || !m_pLayoutMgr)
        return true;
    const int count = m_pLayoutMgr->GetWndCountByType(static_cast<SplitTypeData::SplitType>(iSplitType));
    // With a limit of 9, a division of 4 windows fits, while 16 and an unknown one with count 0 do
    // not.
    return count > 0 && count <= m_iMaxWndNum;
}

void CSelectCutNum::applyVisibility()
{
    // The shown buttons fill the grid row by row, without gaps.
    int position = 0;
    for (const SplitTypeData::SplitType type : BuiltInSplitTypes()) {
        CDragableToolButton* button = m_builtInButtons.value(static_cast<int>(type));
        // The map gives null for a division that got no button.
        if (!button)
            continue;
        m_pBuiltInGrid->removeWidget(button);
        if (!fits(static_cast<int>(type))) {
            button->hide();
            continue;
        }
        // Only shown buttons advance the position: with 5 columns, position 7 lands in row 1,
        // column 2.
        m_pBuiltInGrid->addWidget(button, position / kColumns, position % kColumns);
        button->show();
        ++position;
    }
    adjustSize();
}

void CSelectCutNum::applyChecked()
{
    // The buttons share no exclusive group, so each one is set by comparison with the stored type.
    // setChecked() does not emit clicked, so this cannot trigger onDivisionClicked.
    for (auto it = m_builtInButtons.cbegin(); it != m_builtInButtons.cend(); ++it)
        it.value()->setChecked(it.key() == m_iCheckedType);
    for (const auto& entry : m_customButtons)
        entry.second->setChecked(entry.first == m_iCheckedType);
}

void CSelectCutNum::onSetCheckedBtn(SplitTypeData::SplitType enumSplitType)
{
    m_iCheckedType = static_cast<int>(enumSplitType);
    applyChecked();
}

void CSelectCutNum::onDivisionClicked()
{
    // sender() is set only during a signal call, so calling this slot directly does nothing.
    auto* button = qobject_cast<CDragableToolButton*>(sender());
    if (!button)
        return;
    // The mark stays on the division shown until the page reports the new one.
    applyChecked();
    // The type is read before hide() and the emit, as a receiver may rebuild the custom buttons. A
    // visible pop-up thus sends SignalHide before SignalClickedBtn.
    const int type = button->GetDragProperty(kSplitTypeProperty).toInt();
    hide();
    emit SignalClickedBtn(type);
}

QToolButton* CSelectCutNum::GetButton(int iSplitType) const
{
    if (CDragableToolButton* button = m_builtInButtons.value(iSplitType))
        return button->isHidden() ? nullptr : button;
    for (const auto& entry : m_customButtons) {
        if (entry.first == iSplitType)
            return entry.second->isHidden() ? nullptr : entry.second;
    }
    return nullptr;
}

void CSelectCutNum::PopupAtAnchor()
{
    // The size must be current before the position is worked out from it. With the anchor's top
    // right corner at (800, 600), a pop-up of 200 by 150 moves to (600, 450).
    adjustSize();
    if (m_pAnchor) {
        const QPoint topRight = m_pAnchor->mapToGlobal(QPoint(m_pAnchor->width(), 0));
        move(topRight.x() - width(), topRight.y() - height());
    }
    show();
    raise();
    // The pop-up has to be active first, since event() closes it on losing the activation.
    activateWindow();
    setFocus();
}

bool CSelectCutNum::event(QEvent* event)
{
    // A click elsewhere closes the pop-up; a drag of its own buttons does not.
    if (event->type() == QEvent::WindowDeactivate && !m_bDragging && isVisible())
        hide();
    return QFrame::event(event);
}

void CSelectCutNum::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Emitted here so that a choice, an edit button and a lost activation all report the closing
    // alike.
    emit SignalHide();
}

void CSelectCutNum::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

// Sets only the fixed texts; the division tool tips hold counts and layout names and come from
// UpdateBtnText.
void CSelectCutNum::retranslate()
{
    m_pTitle->setText(tr("WindowDivision"));
    m_pCustomTitle->setText(tr("CustomWindowDivision"));
    m_pBtnAddCustom->setToolTip(tr("AddCustomWindowDivision"));
    m_pBtnEditCustom->setToolTip(tr("EditCustomWindowDivision"));
}

} // namespace Glimmet
