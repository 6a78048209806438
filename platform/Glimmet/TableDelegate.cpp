/*
 * Edits a cell in a combo box when its model data offers a list of choices, and leaves other cells
 * to the styled delegate. createEditor decides by the cell's data, while setEditorData and
 * setModelData decide by the type of the editor they are given. The choices are read afresh from
 * the index at each step, as the delegate keeps no state of its own.
 */
#include "platform/Glimmet/TableDelegate.h"

#include "platform/Glimmet/ComboBox.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/MultiPairData.h"

namespace Glimmet {

namespace {

// The choices of a cell, as a list of pairs (text under Qt::DisplayRole,
// value under ChoiceValueRole); a text list gives pairs without value.
bool cellChoices(const QModelIndex& index, QList<CMultiPairData>& choices, bool& hasValues)
{
    // An empty list still counts as choices and leads to an empty combo box. A value of another
    // type returns false and leaves both outputs untouched.
    const QVariant list = index.data(ChoiceListRole);
    if (list.userType() == qMetaTypeId<QList<CMultiPairData>>()) {
        choices = list.value<QList<CMultiPairData>>();
        hasValues = true;
        return true;
    }
    if (list.userType() == QMetaType::QStringList) {
        for (const QString& text : list.toStringList()) {
            // Wrapping the text in a pair lets createEditor read both kinds of list in the same
            // way.
            CMultiPairData choice;
            choice.InsertPairData(static_cast<int>(Qt::DisplayRole), text);
            choices.append(choice);
        }
        hasValues = false;
        return true;
    }
    return false;
}

} // namespace

CTableDelegate::CTableDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* CTableDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QList<CMultiPairData> choices;
    bool hasValues = false;
    if (!cellChoices(index, choices, hasValues))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new CComboBox(parent);
    for (const CMultiPairData& choice : choices)
        combo->addItem(choice.GetPairData(static_cast<int>(Qt::DisplayRole)).toString(),
            choice.GetPairData(static_cast<int>(ChoiceValueRole)));
    return combo;
}

void CTableDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<CComboBox*>(editor);
    if (!combo) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    QList<CMultiPairData> choices;
    bool hasValues = false;
    cellChoices(index, choices, hasValues);
    // The cell's value picks the entry when the choices carry values, else
    // its text does.
    const int found = hasValues ? combo->findData(index.data(ChoiceValueRole))
                                : combo->findText(index.data(Qt::DisplayRole).toString());
    // A search without a match gives -1, and the combo box then keeps the entry it has.
    if (found >= 0)
        combo->setCurrentIndex(found);
}

void CTableDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<CComboBox*>(editor);
    if (!combo) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // With no entry selected there is nothing to store, so the cell keeps its old text and value.
    if (!model || combo->currentIndex() < 0)
        return;
    QList<CMultiPairData> choices;
    bool hasValues = false;
    cellChoices(index, choices, hasValues);
    // Text and value go in as two calls, so a slot that reacts to the first may still read the old
    // value.
    model->setData(index, combo->currentText(), Qt::DisplayRole);
    if (hasValues)
        model->setData(index, combo->currentData(), ChoiceValueRole);
}

} // namespace Glimmet
