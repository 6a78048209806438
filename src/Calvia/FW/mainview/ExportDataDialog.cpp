/*
 * Shows a path box with a save and a close button and turns clicks into signals; it writes no file
 * and does not hide itself. The owner connects to signalSaveData and signalClosed and acts on
 * them.
 */
#include "src/Calvia/FW/mainview/ExportDataDialog.h"

#include <QtCore/QEvent>

#include "platform/Glimmet/PathComboBox3.h"
#include "src/Calvia/FW/mainview/ui_ExportDataDialog.h"

namespace clientframework {

CExportDataDialog::CExportDataDialog(QWidget* parent)
    : QFrame(parent, Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::UiExportDataDialog>())
{
    m_ui->setupUi(this);
    connect(m_ui->m_FileSaveBtn, &QAbstractButton::clicked, this, &CExportDataDialog::onFileSaveBtnClicked);
    connect(m_ui->m_CloseBtn, &QAbstractButton::clicked, this, &CExportDataDialog::onCloseBtnClicked);
    m_ui->m_pExportDataPath->SetFilter(QStringLiteral("CSV(*.csv)"));
    // Any file: the file to write need not exist.
    m_ui->m_pExportDataPath->SetFileMode(0);
    retranslate();
}

// Defined here because unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
CExportDataDialog::~CExportDataDialog() = default;

void CExportDataDialog::clearFilePath()
{
    m_ui->m_pExportDataPath->clear();
    m_ui->m_pExportDataPath->clearEditText();
}

Glimmet::C3PathComboBox* CExportDataDialog::pathBox() const
{
    return m_ui->m_pExportDataPath;
}

QAbstractButton* CExportDataDialog::saveButton() const
{
    return m_ui->m_FileSaveBtn;
}

QAbstractButton* CExportDataDialog::closeButton() const
{
    return m_ui->m_CloseBtn;
}

void CExportDataDialog::onFileSaveBtnClicked()
{
    // The signal takes a non-const reference, so it needs a named variable; a slot that changes it
    // changes this copy, not the box.
    QString path = m_ui->m_pExportDataPath->currentText();
    emit signalSaveData(path);
}

void CExportDataDialog::onCloseBtnClicked()
{
    emit signalClosed();
}

void CExportDataDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The generated texts come first, then retranslate() puts the hand-set label and dialog
        // title over them.
        m_ui->retranslateUi(this);
        retranslate();
    }
    QFrame::changeEvent(event);
}

void CExportDataDialog::retranslate()
{
    m_ui->label->setText(tr("FilePath"));
    m_ui->m_pExportDataPath->SetDialogTitle(tr("SelectFileToExport"));
}

} // namespace clientframework
