/*
 * Builds a column of titled groups and keeps it in step with its settings. Each group is one heap
 * record, found by id in m_groups and listed in order of adding in m_order; the two change
 * together. AddPicGroup and ModifyPicGroup both load thumbnails through fill, which asks the
 * supply function for pictures. Settings meant for all groups are stored as well as applied, so a
 * group added later starts with them. A click in one list clears the selection in the others and
 * sets m_pLastList, from which OnMoveToNext goes on.
 */
#include "platform/Glimmet/PictureGroup.h"

#include <algorithm>

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/IconToolButton.h"
#include "platform/Glimmet/PicLabel.h"
#include "platform/Glimmet/PicLabelList.h"

namespace Glimmet {

const char* const CPictureGroup::kImportIcon = ":/Glimmet/Picture/Images/Picture/Import.svg";

// The pointers do not own anything: the widgets belong to frame through Qt's parent tree. Removing
// a group therefore takes two deletions, the frame and this record.
struct CPictureGroup::Group {
    uint id = 0;
    QFrame* frame = nullptr;
    QToolButton* arrow = nullptr;
    QLabel* name = nullptr;
    QHBoxLayout* titleLayout = nullptr;
    QMultiMap<int, QAbstractButton*> buttons; // role -> buttons of that role
    CPicLabelList* list = nullptr;
    bool folded = false;
};

CPictureGroup::CPictureGroup(QWidget* parent)
    : QScrollArea(parent)
    , m_pContent(new QWidget)
{
    // signalPicDbClicked carries this pointer type, and a queued connection can only store an
    // argument whose type is registered.
    qRegisterMetaType<Glimmet::CPicLabelList*>();
    setObjectName(QStringLiteral("CPictureGroup"));
    setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which gives the flow lists the width they fit
    // their heights to.
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pContent->setObjectName(QStringLiteral("picGroupContent"));
    m_pColumn = new QVBoxLayout(m_pContent);
    m_pColumn->setContentsMargins(0, 0, 0, 0);
    m_pColumn->setSpacing(m_groupSpacing);
    // This stretch must stay the last item. It takes the spare height so that the groups sit at
    // the top, and AddPicGroup inserts just before it.
    m_pColumn->addStretch(1);
    setWidget(m_pContent);
}

CPictureGroup::~CPictureGroup()
{
    // Only the records go here; the frames are children of the content widget and are destroyed
    // with it.
    qDeleteAll(m_groups);
}

void CPictureGroup::Init(int titleHeight, int picWidth, int picHeight, int groupSpacing)
{
    // Sizes are held to at least 1 and the spacing to at least 0, so Init(0, -5, 90, -2) gives 1,
    // 1, 90 and 0. The spacing belongs to the shared column, so it also moves groups already
    // present.
    m_titleHeight = std::max(1, titleHeight);
    m_picWidth = std::max(1, picWidth);
    m_picHeight = std::max(1, picHeight);
    m_groupSpacing = std::max(0, groupSpacing);
    m_pColumn->setSpacing(m_groupSpacing);
}

void CPictureGroup::setPictureMemoryMode(PictureSupply supply)
{
    m_supply = std::move(supply);
}

void CPictureGroup::setCheckBoxVisible(bool visible)
{
    m_checkBoxes = visible;
    for (Group* group : qAsConst(m_groups))
        group->list->SetCheckBoxVisible(visible);
}

void CPictureGroup::AddButtoninTitle(const QList<tagTitleBtnInfo>& buttons)
{
    for (const tagTitleBtnInfo& info : buttons) {
        m_titleButtons << info;
        for (Group* group : qAsConst(m_groups))
            addTitleButton(*group, info);
    }
}

// The import button must already be last in the title layout. With arrow, name and import there
// (count 3), a first button goes in at index 2 and a second at index 3, which keeps the given
// order.
void CPictureGroup::addTitleButton(Group& group, const tagTitleBtnInfo& info)
{
    auto* button = new CIconToolButton(group.frame);
    button->setObjectName(info.strName.isEmpty() ? QStringLiteral("picGroupButton%1").arg(info.iRole) : info.strName);
    // An icon made from a missing file need not be null, so the file is checked first; the null
    // test below then decides reliably whether to show text.
    if (QFile::exists(info.strIcon))
        button->setIcon(QIcon(info.strIcon));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(24, 24);
    button->setToolTip(info.strText);
    if (button->icon().isNull()) {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setText(info.strText);
    }
    button->setVisible(info.bVisible);
    button->setEnabled(m_roleEnabled.value(info.iRole, true));
    // Before the import button, which stays last.
    group.titleLayout->insertWidget(group.titleLayout->count() - 1, button);
    // Several buttons may share a role. UpdateTitleBtn reaches all of them, while titleButton
    // returns the one inserted last.
    group.buttons.insert(info.iRole, button);
    const int role = info.iRole;
    const uint id = group.id;
    connect(button, &QAbstractButton::clicked, this, [this, role, id] { emit SignalTitleBtnClicked(role, id); });
}

uint CPictureGroup::AddPicGroup(const QString& name, const QStringList& keys)
{
    auto* group = new Group;
    // The counter only grows, so the id of a deleted group is not given out again.
    group->id = m_nextId++;
    group->frame = new QFrame(m_pContent);
    group->frame->setObjectName(QStringLiteral("picGroup"));
    auto* column = new QVBoxLayout(group->frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* title = new QFrame(group->frame);
    title->setObjectName(QStringLiteral("picGroupTitle"));
    title->setFixedHeight(m_titleHeight);
    group->titleLayout = new QHBoxLayout(title);
    group->titleLayout->setContentsMargins(4, 0, 8, 0);
    group->titleLayout->setSpacing(4);
    group->arrow = new QToolButton(title);
    group->arrow->setObjectName(QStringLiteral("picGroupArrow"));
    group->arrow->setAutoRaise(true);
    group->arrow->setArrowType(Qt::DownArrow);
    group->arrow->setFixedSize(20, 20);
    group->name = new QLabel(name, title);
    group->name->setObjectName(QStringLiteral("picGroupName"));
    group->name->setTextInteractionFlags(Qt::NoTextInteraction);
    group->name->setToolTip(name);
    group->titleLayout->addWidget(group->arrow);
    group->titleLayout->addWidget(group->name, 1);

    auto* import = new CIconToolButton(title);
    import->setObjectName(QStringLiteral("picGroupImport"));
    // The picture is the application's; without it the button shows its text.
    if (QFile::exists(QString::fromLatin1(kImportIcon)))
        import->setIcon(QIcon(QString::fromLatin1(kImportIcon)));
    import->setIconSize(QSize(16, 16));
    import->setFixedSize(24, 24);
    import->setToolTip(tr("Import"));
    if (import->icon().isNull()) {
        import->setToolButtonStyle(Qt::ToolButtonTextOnly);
        import->setText(tr("Import"));
    }
    import->setEnabled(m_roleEnabled.value(kImportRole, true));
    // The import button has to be in the layout before the stored title buttons are added, since
    // addTitleButton places them relative to the last item.
    group->titleLayout->addWidget(import);
    group->buttons.insert(kImportRole, import);
    const uint id = group->id;
    connect(import, &QAbstractButton::clicked, this, [this, id] { emit SignalTitleBtnClicked(kImportRole, id); });
    for (const tagTitleBtnInfo& info : qAsConst(m_titleButtons))
        addTitleButton(*group, info);
    // The captured record outlives this connection, because DelPicGroup deletes the frame, and the
    // arrow with it, before the record.
    connect(group->arrow, &QToolButton::clicked, this, [this, group] { setFolded(*group, !group->folded); });

    group->list = new CPicLabelList(m_picWidth, m_picHeight, group->frame);
    group->list->setObjectName(QStringLiteral("picGroupList"));
    group->list->SetFlowLayout(true);
    group->list->SetCheckBoxVisible(m_checkBoxes);
    CPicLabelList* list = group->list;
    connect(list, &CPicLabelList::SignalLabelClicked, this, [this, list] {
        // One selection across the groups: a click elsewhere clears the others.
        for (Group* other : qAsConst(m_groups)) {
            if (other->list != list)
                other->list->SetNoSelectedPic();
        }
        m_pLastList = list;
    });
    // Each list numbers its labels with its own counter, so a picture id means something only
    // together with its list.
    connect(list, &CPicLabelList::SignalLabelDbClicked, this,
        [this, list](unsigned int picId) { emit signalPicDbClicked(list, picId); });
    column->addWidget(title);
    column->addWidget(group->list);

    m_groups.insert(group->id, group);
    m_order << group->id;
    // Before the closing stretch.
    m_pColumn->insertWidget(m_pColumn->count() - 1, group->frame);
    // The new group obeys the last ShowCurGroup: while group 2 alone is shown, or none with -1, it
    // starts hidden.
    group->frame->setVisible(m_shownId == 0 || m_shownId == static_cast<int>(group->id));
    fill(*group, keys, {});
    fitContent();
    return group->id;
}

bool CPictureGroup::ModifyPicGroup(uint id, const QString& name, const QStringList& keys)
{
    Group* group = m_groups.value(id, nullptr);
    if (!group)
        return false;
    group->name->setText(name);
    group->name->setToolTip(name);
    // Ticks are collected before fill takes the labels away, and by key because positions shift.
    // With A, B, C and B ticked, a refill with B, D ticks B at position 1.
    QStringList checkedKeys;
    for (CPicBaseLabel* label : group->list->GetPicLabels()) {
        if (label->IsChecked())
            checkedKeys << label->GetPicKey();
    }
    fill(*group, keys, checkedKeys);
    fitContent();
    return true;
}

void CPictureGroup::fill(Group& group, const QStringList& keys, const QStringList& checkedKeys)
{
    group.list->DelPics(group.list->GetPicIds());
    // The supply is called here and now, and not at all for an empty key list. If it returns two
    // pictures for three keys, the third label has none.
    const QList<QPixmap> pictures = m_supply && !keys.isEmpty() ? m_supply(keys) : QList<QPixmap>();
    group.list->AddPicsWithPictures(keys, pictures);
    if (checkedKeys.isEmpty())
        return;
    // Matching is by key alone, so if a key occurs twice and one of its labels was ticked, both
    // are ticked afterwards.
    const QSet<QString> ticked(checkedKeys.begin(), checkedKeys.end());
    for (CPicBaseLabel* label : group.list->GetPicLabels())
        label->SetChecked(ticked.contains(label->GetPicKey()));
}

bool CPictureGroup::DelPicGroup(uint id)
{
    Group* group = m_groups.take(id);
    if (!group)
        return false;
    m_order.removeOne(id);
    // Must come before the frame is deleted, which destroys the list; otherwise OnMoveToNext would
    // be left with a dangling pointer.
    if (m_pLastList == group->list)
        m_pLastList = nullptr;
    delete group->frame;
    delete group;
    fitContent();
    return true;
}

// On an unknown id the caller's pointer is left as it was.
bool CPictureGroup::GetPicList(uint id, CPicLabelList*& list) const
{
    Group* group = m_groups.value(id, nullptr);
    if (!group)
        return false;
    list = group->list;
    return true;
}

CPicBaseLabel* CPictureGroup::getPicLabel(CPicLabelList* list, unsigned int id) const
{
    return list && groupOf(list) ? list->GetPicLabel(id) : nullptr;
}

QMap<uint, QList<uint>> CPictureGroup::GetCheckedPics() const
{
    QMap<uint, QList<uint>> checked;
    for (uint id : m_order) {
        const QList<uint> numbers = m_groups.value(id)->list->GetCheckedPics();
        if (!numbers.isEmpty())
            checked.insert(id, numbers);
    }
    return checked;
}

void CPictureGroup::ShowCurGroup(int id)
{
    // Kept so that AddPicGroup can apply the same choice to later groups.
    m_shownId = id;
    for (Group* group : qAsConst(m_groups))
        group->frame->setVisible(id == 0 || id == static_cast<int>(group->id));
    verticalScrollBar()->setValue(0);
    fitContent();
}

void CPictureGroup::setFolded(Group& group, bool folded)
{
    group.folded = folded;
    group.arrow->setArrowType(folded ? Qt::RightArrow : Qt::DownArrow);
    // A layout gives a hidden widget no room, so a folded group shrinks to its title bar.
    group.list->setVisible(!folded);
    fitContent();
}

void CPictureGroup::ExpandAllPicList()
{
    for (Group* group : qAsConst(m_groups))
        setFolded(*group, false);
}

void CPictureGroup::FoldAllPicList()
{
    for (Group* group : qAsConst(m_groups))
        setFolded(*group, true);
}

void CPictureGroup::UpdateTitleBtn(int role, bool enabled, unsigned int id)
{
    // Only a call for all groups is remembered. After (1, false, 0) and then (1, true, 2), role 1
    // is enabled in group 2 but disabled in the others and in groups added later.
    if (id == 0)
        m_roleEnabled.insert(role, enabled);
    for (Group* group : qAsConst(m_groups)) {
        if (id != 0 && group->id != id)
            continue;
        for (QAbstractButton* button : group->buttons.values(role))
            button->setEnabled(enabled);
    }
}

QList<uint> CPictureGroup::GetGroupIds() const
{
    return m_order;
}

QString CPictureGroup::GetGroupName(uint id) const
{
    Group* group = m_groups.value(id, nullptr);
    return group ? group->name->text() : QString();
}

bool CPictureGroup::IsGroupShown(uint id) const
{
    Group* group = m_groups.value(id, nullptr);
    // Tests the frame's own hidden flag, so the answer holds even while the whole column is not on
    // screen; isVisible would then be false.
    return group && !group->frame->isHidden();
}

bool CPictureGroup::IsGroupFolded(uint id) const
{
    Group* group = m_groups.value(id, nullptr);
    return group && group->folded;
}

QAbstractButton* CPictureGroup::titleButton(uint id, int role) const
{
    Group* group = m_groups.value(id, nullptr);
    return group ? group->buttons.value(role, nullptr) : nullptr;
}

void CPictureGroup::OnMoveToNext()
{
    if (!m_pLastList || !groupOf(m_pLastList))
        return;
    const QList<uint> selected = m_pLastList->GetSelectedPics();
    if (selected.isEmpty())
        return;
    // Goes on from the last selected label in list order: with the second and fifth selected, the
    // sixth becomes the only selection. At the end of the list the selection stays, without
    // wrapping or passing to another group.
    const uint next = m_pLastList->GetNextPicLsh(selected.last());
    if (next == CPicLabelList::kNoPic)
        return;
    m_pLastList->SetNoSelectedPic();
    m_pLastList->SetPicSelected(next, true);
    if (CPicBaseLabel* label = m_pLastList->GetPicLabel(next))
        ensureWidgetVisible(label);
}

void CPictureGroup::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fitContent();
}

void CPictureGroup::fitContent()
{
    // The lists fit their heights to the column's width when they are laid
    // out; the column then takes the height they need, so the scroll bar
    // spans every shown group.
    m_pContent->updateGeometry();
}

// Compares addresses without dereferencing the argument, so a list that belongs to no group simply
// gives null.
CPictureGroup::Group* CPictureGroup::groupOf(const CPicLabelList* list) const
{
    for (Group* group : qAsConst(m_groups)) {
        if (group->list == list)
            return group;
    }
    return nullptr;
}

} // namespace Glimmet
