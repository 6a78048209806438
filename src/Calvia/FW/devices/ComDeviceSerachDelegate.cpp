#include "src/Calvia/FW/devices/ComDeviceSerachDelegate.h"

#include "platform/Glimmet/LineEdit.h"

namespace clientframework {

namespace {
// The editor's look is the skin's (Device.qss), found by this name.
constexpr char kEditorName[] = "m_pComDeviceNameEditor";
} // namespace

CComDeviceSerachDelegate::CComDeviceSerachDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* CComDeviceSerachDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
    const QModelIndex& index) const
{
    if (index.column() != kNameColumn)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* editor = new Glimmet::CLineEdit(parent);
    editor->setObjectName(QLatin1String(kEditorName));
    editor->setMaxLength(kNameMaxLength);
    return editor;
}

void CComDeviceSerachDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
    const QModelIndex& index) const
{
    if (index.column() != kNameColumn || !model)
        return;
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QString text = line ? line->text() : QString();
    // Names go to the service as device names, which must be unique: a name
    // another row holds is dropped and the row keeps its old one.
    const int rows = model->rowCount(index.parent());
    for (int row = 0; row < rows; ++row) {
        if (row == index.row())
            continue;
        if (model->index(row, kNameColumn, index.parent()).data(Qt::EditRole).toString() == text)
            return;
    }
    model->setData(index, text, Qt::EditRole);
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace clientframework
