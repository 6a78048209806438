/*
 * Wraps a tree view with a title and a find field and passes its selection changes and double
 * clicks on as signals. Selection changes come from the view's selection model, which exists only
 * once a model is set, so setModel moves the connection each time it gets a new model.
 * ItemRightClicked builds both menus on first use and chooses between them by whether the row has
 * a parent: a row with one is a channel, a top-level row is a group.
 */
#include "src/Calvia/FW/resources/CTreeViewWidget.h"

#include <QtCore/QItemSelectionModel>
#include <QtGui/QCursor>
#include <QtGui/QIcon>

#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Dorvane/ExpandTreeView.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/LocationViewWidget.h"
#include "platform/Glimmet/Menu.h"
#include "src/Calvia/FW/resources/GroupPictures.h"

#include "ui_CTreeViewWidget.h"

CTreeViewWidget::CTreeViewWidget(QWidget* parent)
    : QWidget(parent)
    , m_pUi(new Ui::CTreeViewWidgetClass)
{
    InitGroupPictures();
    m_pUi->setupUi(this);
    // The border picture comes from the skin.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(Glimmet::CFile::ReadAll(QStringLiteral(":/Orvo7731/Qss/Qss/GroupTrees/GroupTrees.qss")));
    m_pUi->m_pGroupView->setHeaderHidden(true);
    connect(m_pUi->m_pGroupView, &Dorvane::CExpandTreeView::SignalDoubleClicked, this,
        &CTreeViewWidget::GroupDoubleClicked);
    m_pUi->m_pLocationViewWidget->SetView(m_pUi->m_pGroupView);
}

CTreeViewWidget::~CTreeViewWidget()
{
    // This frees only the form's set of pointers; the widgets it names are children of this widget
    // and go with it.
    delete m_pUi;
}

void CTreeViewWidget::setModel(Dorvane::CEncodeLogicModel* model)
{
    // Qt's views do not delete the old selection model when a new model is set, so its connection
    // is cut here. Setting the same model again keeps the selection model, and the cut then
    // prevents a second connection. After a null model the tree stays visible, but its selection
    // changes are no longer passed on.
    if (QItemSelectionModel* old = m_pUi->m_pGroupView->selectionModel())
        disconnect(old, &QItemSelectionModel::selectionChanged, this, &CTreeViewWidget::OnSlotSelectionChanged);
    m_pModel = model;
    if (!model)
        return;
    m_pUi->m_pGroupView->setModel(model);
    // The connection has to follow the view's setModel, because that call creates the selection
    // model used here.
    connect(m_pUi->m_pGroupView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &CTreeViewWidget::OnSlotSelectionChanged);
    m_pUi->m_pGroupView->setCurrentIndex(model->index(0, 0));
}

Dorvane::CEncodeLogicModel* CTreeViewWidget::getModel() const
{
    // The result is also null once the model has been destroyed, because QPointer clears itself.
    return m_pModel.data();
}

void CTreeViewWidget::setTitle(const QString& title)
{
    m_pUi->m_pLabelName->setText(title);
}

QString CTreeViewWidget::title() const
{
    return m_pUi->m_pLabelName->text();
}

void CTreeViewWidget::setTitleVisible(bool visible)
{
    m_pUi->m_pLabelName->setVisible(visible);
}

QModelIndex CTreeViewWidget::currentIndex() const
{
    return m_pUi->m_pGroupView->currentIndex();
}

QModelIndexList CTreeViewWidget::selectedIndexes() const
{
    // A view that has not been given a model has no selection model; the list is then empty.
    QItemSelectionModel* selection = m_pUi->m_pGroupView->selectionModel();
    return selection ? selection->selectedIndexes() : QModelIndexList();
}

void CTreeViewWidget::setCurrentIndex(const QModelIndex& index)
{
    m_pUi->m_pGroupView->setCurrentIndex(index);
}

void CTreeViewWidget::setValidCurrentIndex(const QModelIndex& index)
{
    if (index.isValid())
        setCurrentIndex(index);
}

void CTreeViewWidget::setExpanded(const QModelIndex& index, bool expanded)
{
    m_pUi->m_pGroupView->setExpanded(index, expanded);
}

void CTreeViewWidget::notifyCurrentIndex()
{
    // The signal goes out without any change in the tree, so a receiver connected after setModel
    // can still be given the current row.
    emit SignalCurrentIndexChanged(currentIndex());
}

Dorvane::CExpandTreeView* CTreeViewWidget::treeView() const
{
    return m_pUi->m_pGroupView;
}

void CTreeViewWidget::GroupDoubleClicked(QModelIndex miIndex)
{
    QItemSelectionModel* selection = m_pUi->m_pGroupView->selectionModel();
    // selectedRows(0) lists a row once, and only if all its columns are selected. Two selected
    // channels give a size of 2 and the double click is dropped; a group row is dropped because it
    // has no parent.
    if (!selection || selection->selectedRows(0).size() != 1 || !miIndex.parent().isValid())
        return;
    emit SignalItemDoubleClicked(miIndex);
}

void CTreeViewWidget::OnSlotSelectionChanged(QItemSelection, QItemSelection)
{
    // The signal carries the view's current index at this moment, not the ranges that changed, so
    // with several rows selected it still names one at most.
    emit SignalCurrentIndexChanged(currentIndex());
}

void CTreeViewWidget::OnDrop(int, int) {}

// No page connects the menus' entries yet: they are offered, and their
// triggers end here.
void CTreeViewWidget::OnMenuTriggered() {}

void CTreeViewWidget::buildMenus()
{
    auto add = [this](Glimmet::CMenu* menu, const QString& text, const char* icon) {
        QAction* action = menu->addAction(text);
        // A null icon leaves the entry with text only, as for UpdateCameraName.
        if (icon)
            action->setIcon(QIcon(QLatin1String(icon)));
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, &CTreeViewWidget::OnMenuTriggered);
        return action;
    };
    const char* const modifyIcon = ":/images/button/Modify.png";
    const char* const removeIcon = ":/images/button/Remove.png";
    const char* const uncheckedIcon = ":/images/public/CheckBox/uncheckbox.png";
    // Each menu is built once: later calls find the pointer set, so no entry is added twice.
    if (!m_pItemMenu) {
        m_pItemMenu = new Glimmet::CMenu(this);
        m_pItemModify = add(m_pItemMenu, tr("Modify"), modifyIcon);
        m_pItemRemove = add(m_pItemMenu, tr("Remove"), removeIcon);
        m_pItemUpdateName = add(m_pItemMenu, tr("UpdateCameraName"), nullptr);
    }
    if (!m_pGroupMenu) {
        m_pGroupMenu = new Glimmet::CMenu(this);
        m_pGroupExpandAll = add(m_pGroupMenu, tr("ExpandAll"), uncheckedIcon);
        m_pGroupCollapseAll = add(m_pGroupMenu, tr("CollapseAll"), uncheckedIcon);
        m_pGroupMenu->addSeparator();
        m_pGroupModify = add(m_pGroupMenu, tr("Modify"), modifyIcon);
        m_pGroupRemove = add(m_pGroupMenu, tr("Remove"), removeIcon);
        m_pGroupUpdateName = add(m_pGroupMenu, tr("UpdateCameraName"), nullptr);
    }
}

void CTreeViewWidget::enableEntries(QAction* modify, QAction* remove, QAction* updateName)
{
    QItemSelectionModel* selection = m_pUi->m_pGroupView->selectionModel();
    // No selected row, or three of them, turns Modify off. This is worked out again at each right
    // click, as the selection may have changed since the last one.
    modify->setEnabled(selection && selection->selectedRows(0).size() == 1);
    remove->setEnabled(true);
    updateName->setEnabled(true);
}

void CTreeViewWidget::ItemRightClicked(QModelIndex& miItem)
{
    if (!miItem.isValid())
        return;
    buildMenus();
    if (miItem.parent().isValid()) {
        enableEntries(m_pItemModify, m_pItemRemove, m_pItemUpdateName);
        // popup returns at once while the menu is still open, so the entries must be set up before
        // it and the menu must outlive this call, which a local object would not.
        m_pItemMenu->popup(QCursor::pos());
        return;
    }
    // buildMenus gives both entries the unchecked picture; from here on ExpandAll carries the
    // checked one.
    m_pGroupExpandAll->setIcon(QIcon(QStringLiteral(":/images/public/CheckBox/checkbox.png")));
    m_pGroupCollapseAll->setIcon(QIcon(QStringLiteral(":/images/public/CheckBox/uncheckbox.png")));
    enableEntries(m_pGroupModify, m_pGroupRemove, m_pGroupUpdateName);
    m_pGroupMenu->popup(QCursor::pos());
}
