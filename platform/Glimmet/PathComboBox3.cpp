/*
 * Keeps chosen paths as combo box items, the latest one first. A browse click opens the dialog for
 * the file mode, starting from the current text; the result goes through SetPath and then
 * SignalPathChosen, so the box already shows the path when listeners run.
 */
#include "platform/Glimmet/PathComboBox3.h"

#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListView>
#include <QtWidgets/QToolButton>

#include "platform/Glimmet/FileDialogs.h"

namespace Glimmet {

C3PathComboBox::C3PathComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // A plain list view, so that the skin's style sheet reaches the items.
    setView(new QListView(this));
    m_pBrowse = new QToolButton(this);
    m_pBrowse->setObjectName(QStringLiteral("m_pBrowseBtn"));
    m_pBrowse->setText(QStringLiteral("..."));
    m_pBrowse->setCursor(Qt::PointingHandCursor);
    connect(m_pBrowse, &QToolButton::clicked, this, &C3PathComboBox::onBrowse);
}

void C3PathComboBox::SetPath(const QString& path)
{
    if (path.isEmpty())
        return;
    const int existing = findText(path);
    // Keeps a path from being listed twice: choosing b from a, b, c gives b, a, c.
    if (existing >= 0)
        removeItem(existing);
    insertItem(0, path);
    setCurrentIndex(0);
}

void C3PathComboBox::resizeEvent(QResizeEvent* event)
{
    QComboBox::resizeEvent(event);
    // Inside the edit field, left of the drop-down arrow.
    const int side = qMax(16, height() - 8);
    // In a box of 200 by 30, side is 22, so the button sits at x 154, y 4, with 24 pixels left for
    // the arrow.
    m_pBrowse->setGeometry(width() - side - 24, (height() - side) / 2, side, side);
    // The margin stops long text from running under the button.
    if (QLineEdit* edit = lineEdit())
        edit->setTextMargins(0, 0, side + 4, 0);
}

void C3PathComboBox::onBrowse()
{
    QString path;
    if (m_iFileMode == QFileDialog::Directory)
        path = CFileDialogs::GetExistingDirectory(this, m_title, currentText());
    else if (m_iFileMode == QFileDialog::ExistingFile)
        path = CFileDialogs::GetOpenFileName(this, m_title, currentText(), m_filter);
    else
        path = CFileDialogs::GetSaveFileName(this, m_title, currentText(), m_filter);
    if (path.isEmpty())
        return;
    SetPath(path);
    emit SignalPathChosen(path);
}

} // namespace Glimmet
