/*
 * Lets the operator name a backup file and passes the path on only after checking it. The confirm
 * button leads to onAccepted, which answers an empty or overlong path with a tooltip at the path
 * box and returns without accepting, so another path can be entered.
 */
#include "src/Calvia/FW/logs/LogBackup.h"

#include <QtWidgets/QFileDialog>

#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/PathComboBox.h"
#include "platform/Glimmet/ToolTip.h"
#include "ui_LogBackup.h"

namespace clientframework {

CLogBackup::CLogBackup(QWidget* parent) : Glimmet::CBaseDialogWithBottom(parent), m_ui(std::make_unique<Ui::UiLogBackup>())
{
    m_ui->setupUi(GetSetUpUiWidget());
    SetTitle(tr("BackupLog"));
    GetConfirmBtn()->setText(tr("Backup"));
    setFixedSize(360, 180);
    SetCloseBtnVisible(true);
    m_ui->pBackcBox->SetTitle(tr("SelectLogFileForBackup"));
    // AnyFile also admits a file that does not exist yet.
    m_ui->pBackcBox->SetFileMode(QFileDialog::AnyFile);
    m_ui->pBackcBox->SetFilter(QStringLiteral("XML(*.xml);;CSV(*.csv)"));
    ReConnect(GetConfirmBtn(), this, SLOT(onAccepted()));
}

CLogBackup::~CLogBackup() = default;

Glimmet::CPathComboBox* CLogBackup::pathBox() const
{
    return m_ui->pBackcBox;
}

void CLogBackup::onAccepted()
{
    const QString path = m_ui->pBackcBox->currentText();
    const QPoint at = m_ui->pBackcBox->mapToGlobal(QPoint(0, 0));
    if (path.isEmpty()) {
        Glimmet::CToolTip::ShowText(at, tr("FilePathCannotBeEmpty"), this);
        return;
    }
    // The length counts QString's UTF-16 units: 260 pass, 261 are refused.
    if (path.size() > kMaxPathLength) {
        Glimmet::CToolTip::ShowText(at, tr("TheFilePathIsTooLong"), this);
        return;
    }
    // Accepting comes before the signal, so a directly connected receiver runs after the dialog
    // has been accepted.
    accept();
    emit signalAccepted(path);
}

} // namespace clientframework
