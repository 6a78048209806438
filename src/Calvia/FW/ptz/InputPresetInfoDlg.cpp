/*
 * Lets the operator enter a preset name. Confirming ends in ClickedOKBtn, which either shows a
 * tool tip at the name field or sends ClickedOKSig with the values read from the form. The name
 * field has a validator that can be replaced by one of another kind while the dialog lives.
 */
#include "src/Calvia/FW/ptz/InputPresetInfoDlg.h"

#include <QtGui/QKeyEvent>

#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/ToolTip.h"
#include "ui_CInputPresetInfoClass.h"

namespace {

constexpr int kWidth = 324;
constexpr int kHeight = 160;
// The validator kind of a preset name until the panel gives the device's.
constexpr int kDefaultNameKind = 64;
// The numbers the selector offers, 1 to 256, stored 0-based.
constexpr int kPresetChoices = 256;

} // namespace

CInputPresetInfoDlg::CInputPresetInfoDlg(QWidget* parent)
    : Glimmet::CBaseDialogWithBottom(parent)
    , m_ui(new Ui::CInputPresetInfoClass)
{
    m_ui->setupUi(GetSetUpUiWidget());
    SetCloseBtnVisible(true);
    m_ui->m_pEditName->setValidator(new Glimmet::CRegExpValidator(kDefaultNameKind, this));
    setFixedSize(kWidth, kHeight);
    m_ui->m_pEditName->setFocus();
    ReConnect(this, SLOT(ClickedOKBtn()));
    m_ui->labelName->show();
    m_ui->m_pEditName->show();
    m_ui->m_pPresetlabel->hide();
    m_ui->m_pPresetComboBox->hide();
    // The text counts from 1 and the stored data from 0: the item numbered 01 carries 0 and the
    // one numbered 256 carries 255. Two digits are a minimum width, not a limit.
    for (int k = 1; k <= kPresetChoices; ++k)
        m_ui->m_pPresetComboBox->addItem(tr("Preset") + QString::asprintf("%02d", k), k - 1);
}

CInputPresetInfoDlg::~CInputPresetInfoDlg()
{
    delete m_ui;
}

void CInputPresetInfoDlg::setPresetName(QString strName)
{
    m_ui->m_pEditName->setText(strName);
}

void CInputPresetInfoDlg::setNameValidator(int kind)
{
    // The old validator stays the dialog's child until the dialog goes.
    m_ui->m_pEditName->setValidator(new Glimmet::CRegExpValidator(kind, this));
}

void CInputPresetInfoDlg::ClickedOKBtn()
{
    // Trimmed before the test, so a name of blanks counts as empty.
    const QString name = m_ui->m_pEditName->text().trimmed();
    const QPoint fieldPos = m_ui->m_pEditName->mapToGlobal(QPoint(0, 0));
    // The name is required only while its field is visible.
    if (m_ui->m_pEditName->isVisible() && name.isEmpty()) {
        Glimmet::CToolTip::ShowText(fieldPos, tr("TheNameIsRequired"), nullptr);
        return;
    }
    const int number = m_ui->m_pPresetComboBox->currentData().toInt();
    emit ClickedOKSig(name, number, fieldPos);
}

void CInputPresetInfoDlg::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // The confirm keys stop here; other keys go on to the base class.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        ClickedOKBtn();
        return;
    default:
        Glimmet::CBaseDialog::keyPressEvent(event);
    }
}
