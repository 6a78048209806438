/*
 * Sets up the copy dialog and decides whether confirming may close it. The constructor builds the
 * form and links the location view to the target tree; the caller then supplies the model and may
 * hide the options before running the dialog.
 */
#include "src/Calvia/FW/shell/CopytoDlg.h"

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/CheckBox.h"
#include "platform/Glimmet/CommandButton.h"
#include "ui_CopytoDlg.h"

namespace clientframework {

namespace {

constexpr int kWidth = 650;
constexpr int kHeight = 500;

} // namespace

CCopytoDlg::CCopytoDlg(const QString& name, QWidget* parent)
    : Glimmet::CBaseDialogWithBottom(parent), m_ui(new Ui::CopytoDlg)
{
    // The form goes into the base class's content widget, not onto the dialog itself.
    m_ui->setupUi(GetSetUpUiWidget());
    SetTitle(tr("CopyTo"));
    SetCloseBtnVisible(true);
    ReConnect(this, SLOT(OnClickedConfirmBtn()));
    m_ui->m_pLabelTitle->setText(tr("Copy%1OfTheParametersToOtherObjects").arg(name));
    m_ui->m_pLocationViewWidget->SetView(m_ui->m_pCopyTree);
    setFixedSize(kWidth, kHeight);
}

CCopytoDlg::~CCopytoDlg()
{
    // Frees only the structure of pointers; the widgets belong to their Qt parents.
    delete m_ui;
}

void CCopytoDlg::hideOptionWidgets()
{
    m_ui->m_pCheckBoxItem1->hide();
    m_ui->m_pCheckBoxItem2->hide();
    m_ui->m_pCheckBoxItem3->hide();
    m_ui->m_pLabelCopyItemTitle->hide();
}

void CCopytoDlg::setTargetModel(QAbstractItemModel* model)
{
    if (model)
        m_ui->m_pCopyTree->setModel(model);
}

void CCopytoDlg::OnClickedConfirmBtn()
{
    bool anyShown = false;
    bool anyChosen = false;
    for (const Glimmet::CCheckBox* option : {m_ui->m_pCheckBoxItem1, m_ui->m_pCheckBoxItem2, m_ui->m_pCheckBoxItem3}) {
        // Shown means not hidden by hideOptionWidgets, also while the dialog
        // itself is not on the screen yet.
        const bool shown = !option->isHidden();
        anyShown = anyShown || shown;
        // A box that was checked and then hidden does not count. With boxes 1 and 2 shown and only
        // 2 checked, both flags end up true and the dialog accepts.
        anyChosen = anyChosen || (shown && option->isChecked());
    }
    if (!anyShown || anyChosen) {
        accept();
        return;
    }
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
        tr("PleaseChooseTheItemToCopy"), this, false, false, false, false);
}

} // namespace clientframework
