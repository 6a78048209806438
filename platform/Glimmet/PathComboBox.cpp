/*
 * Joins an editable box and a browse button into one path field. Typed text and a chosen path both
 * end up as the box's edit text, whose change signal is passed on as SignalPathChanged, so
 * listeners hear of either in the same way. browse() picks the dialog by file mode unless a
 * replacement chooser is set, and that chooser is shared by all fields.
 */
#include "platform/Glimmet/PathComboBox.h"

#include <utility>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "platform/Glimmet/FileDialogs.h"

namespace Glimmet {

namespace {
CPathComboBox::FileChooser& fileChooser()
{
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static CPathComboBox::FileChooser chooser;
    return chooser;
}
} // namespace

void CPathComboBox::SetFileChooserForTesting(FileChooser chooser)
{
    fileChooser() = std::move(chooser);
}

CPathComboBox::CPathComboBox(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_pBox = new QComboBox(this);
    m_pBox->setObjectName(QStringLiteral("m_pPathBox"));
    m_pBox->setEditable(true);
    // Pressing Enter does not add the typed text to the drop-down list.
    m_pBox->setInsertPolicy(QComboBox::NoInsert);
    m_pBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pBrowse = new QToolButton(this);
    m_pBrowse->setObjectName(QStringLiteral("m_pBrowseBtn"));
    m_pBrowse->setText(QStringLiteral("..."));
    layout->addWidget(m_pBox, 1);
    layout->addWidget(m_pBrowse);
    connect(m_pBrowse, &QToolButton::clicked, this, &CPathComboBox::browse);
    connect(m_pBox, &QComboBox::editTextChanged, this, &CPathComboBox::SignalPathChanged);
}

void CPathComboBox::SetTitle(const QString& title)
{
    m_title = title;
}

void CPathComboBox::SetFileMode(int mode)
{
    m_mode = mode;
}

void CPathComboBox::SetFilter(const QString& filter)
{
    m_filter = filter;
}

QString CPathComboBox::currentText() const
{
    return m_pBox->currentText();
}

void CPathComboBox::setCurrentText(const QString& text)
{
    m_pBox->setEditText(text);
}

void CPathComboBox::browse()
{
    const QString start = currentText();
    QString path;
    // An empty std::function tests as false, which leads on to the real dialogs.
    if (const FileChooser& chooser = fileChooser())
        path = chooser(m_mode, m_title, start, m_filter);
    else if (m_mode == QFileDialog::AnyFile)
        path = CFileDialogs::GetSaveFileName(this, m_title, start, m_filter);
    else if (m_mode == QFileDialog::Directory)
        path = CFileDialogs::GetExistingDirectory(this, m_title, start);
    else
        path = CFileDialogs::GetOpenFileName(this, m_title, start, m_filter);
    // An empty path means the dialog was cancelled, and the old text stays.
    if (!path.isEmpty())
        setCurrentText(path);
}

} // namespace Glimmet
