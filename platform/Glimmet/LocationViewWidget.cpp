/*
 * Searches the bound view's model for the text in the field. Each search flattens the model into a
 * list of column 0 indexes, walks it once around from a starting point and selects the first
 * match. An edit starts at the top of the list, Return just after the current item. The list is
 * rebuilt every time, so no index is kept while the model changes.
 */
#include "platform/Glimmet/LocationViewWidget.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QTreeView>

#include "platform/Glimmet/ValidateLineEdit.h"

namespace Glimmet {

namespace {

// Every index of column 0 in view order (depth first).
void collect(const QAbstractItemModel* model, const QModelIndex& parent, QModelIndexList& out)
{
    const int rows = model->rowCount(parent);
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        out << index;
        collect(model, index, out);
    }
}

} // namespace

CLocationViewWidget::CLocationViewWidget(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pLineEdit = new CValidateLineEdit(this);
    m_pLineEdit->setObjectName(QStringLiteral("GlimmetLocationLineEdit"));
    m_pLineEdit->setClearButtonEnabled(true);
    layout->addWidget(m_pLineEdit);
    // textEdited follows the user's edits and not setText(), so text set by code starts no search.
    connect(m_pLineEdit, &QLineEdit::textEdited, this, [this](const QString& text) { Locate(text); });
    connect(m_pLineEdit, &QLineEdit::returnPressed, this, [this]() { Locate(m_pLineEdit->text(), true); });
}

CLocationViewWidget::~CLocationViewWidget() = default;

void CLocationViewWidget::ClearFilterText()
{
    if (m_pLineEdit)
        m_pLineEdit->clear();
}

void CLocationViewWidget::SetView(QAbstractItemView* view)
{
    m_pView = view;
}

bool CLocationViewWidget::Locate(const QString& text, bool next)
{
    // The view is held by a QPointer, which turns null when the view is destroyed.
    if (!m_pView || !m_pView->model() || text.isEmpty())
        return false;
    const QAbstractItemModel* model = m_pView->model();
    QModelIndexList all;
    collect(model, QModelIndex(), all);
    if (all.isEmpty())
        return false;
    // Moved to column 0, because the list holds only that column and a current cell in another
    // would not be found.
    const QModelIndex current = m_pView->currentIndex().sibling(m_pView->currentIndex().row(), 0);
    int start = 0;
    if (next) {
        const int at = all.indexOf(current);
        // May equal the list's size when the last item is current; the modulo below then wraps to
        // 0. The current item is tried last, so a sole match stays selected.
        start = at < 0 ? 0 : at + 1;
    }
    for (int i = 0; i < all.size(); ++i) {
        const QModelIndex index = all.at((start + i) % all.size());
        if (!index.data(Qt::DisplayRole).toString().contains(text, Qt::CaseInsensitive))
            continue;
        if (auto* tree = qobject_cast<QTreeView*>(m_pView.data())) {
            for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
                tree->expand(p);
        }
        m_pView->setCurrentIndex(index);
        m_pView->scrollTo(index);
        emit SignalLocated(index);
        return true;
    }
    return false;
}

} // namespace Glimmet
