/*
 * An editable combo box whose text is only a search aid: the current index stays the truth and the
 * text is set back from it. Return or a completer choice looks the text up and selects the row
 * found, while leaving the field selects nothing and drops text that does not name the current
 * entry.
 */
#include "platform/Glimmet/FilterComboBox.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>

namespace Glimmet {

CFilterComboBox::CFilterComboBox(QWidget* parent)
    : CComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    auto* completer = new QCompleter(this);
    completer->setModel(model());
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    setCompleter(completer);
    connect(completer, QOverload<const QString&>::of(&QCompleter::activated), this,
        &CFilterComboBox::onCompleterActivated);
}

void CFilterComboBox::setModel(QAbstractItemModel* model)
{
    CComboBox::setModel(model);
    // QComboBox::setModel leaves a set completer on the old model.
    if (QCompleter* c = completer())
        c->setModel(model);
    restoreText();
}

void CFilterComboBox::onCompleterActivated(const QString& text)
{
    // MatchFixedString compares the whole text without regard to case, so "alpha" finds "Alpha"
    // but not "Alpha 2". The first such row wins.
    const int row = findText(text, Qt::MatchFixedString);
    if (row >= 0)
        setCurrentIndex(row);
    restoreText();
}

void CFilterComboBox::restoreText()
{
    if (QLineEdit* edit = lineEdit())
        edit->setText(currentIndex() >= 0 ? itemText(currentIndex()) : QString());
}

void CFilterComboBox::focusOutEvent(QFocusEvent* event)
{
    CComboBox::focusOutEvent(event);
    if (lineEdit() && findText(lineEdit()->text(), Qt::MatchFixedString) != currentIndex())
        restoreText();
}

void CFilterComboBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const int row = lineEdit() ? findText(lineEdit()->text(), Qt::MatchFixedString) : -1;
        if (row >= 0)
            setCurrentIndex(row);
        restoreText();
        // The key is used up here and does not reach the base class, so its own Return handling
        // does not run.
        event->accept();
        return;
    }
    CComboBox::keyPressEvent(event);
}

} // namespace Glimmet
