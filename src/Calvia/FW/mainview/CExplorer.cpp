/*
 * Builds the frame that a derived browser fills: the constructor sets up the widgets, copies the
 * four the page needs into m_form, loads the group tree model and connects the three buttons. The
 * derived class then calls setDisplayPage with its page, and clicks reach its own slots. The tree
 * model works on the manager held by m_groups, so the groups are made before it and released after
 * it.
 */
#include "src/Calvia/FW/mainview/CExplorer.h"

#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Glimmet/File.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "src/Calvia/FW/mainview/BaseDisplayCtrl.h"
#include "src/Calvia/FW/resources/CTreeViewWidget.h"

#include "ui_CExplorer.h"

CExplorer::CExplorer(QWidget* parent)
    : Glimmet::CBaseDialog(parent)
    , m_pUi(new Ui::CExplorer)
{
    setObjectName(QStringLiteral("CExplorer"));
    m_pUi->setupUi(GetSetUpUiWidget());
    // The skin's rules for the side panel and the tool bar over the files.
    GetSetUpUiWidget()->setStyleSheet(
        Glimmet::CFile::ReadAll(QStringLiteral(":/Orvo7731/Qss/Qss/Explorer/Explorer.qss")));
    // Valid only after setupUi, which creates these widgets; before that the pointers in
    // Ui::CExplorer are not set.
    m_form.m_pGroupTreeViewWidget = m_pUi->m_pGroupTreeViewWidget;
    m_form.m_pEditStartDateTime = m_pUi->m_pEditStartDateTime;
    m_form.m_pEditStopDateTime = m_pUi->m_pEditStopDateTime;
    m_form.pPageInfo = m_pUi->pPageInfo;
    setFixedSize(930, 615);
    SetCloseBtnVisible(true);
    setWindowTitle(tr("CSnapshotExplorer"));
    SetTitle(windowTitle());

    // The groups and their cameras; the first row is current, so a search
    // without any click reads it.
    m_groups = std::make_unique<quarrin::CGroupManagerDeletage>();
    Dorvane::LogicNodeParam node;
    node.iContainElement = 1;
    node.iElementType = 1;
    m_pModel = new Dorvane::CEncodeLogicModel(m_groups->GetSharedManager(), this, node);
    m_pModel->setHeaderData(
        0, Qt::Horizontal, QVariant::fromValue(int(Qt::AlignLeft | Qt::AlignVCenter)), Qt::TextAlignmentRole);
    m_pUi->m_pGroupTreeViewWidget->setModel(m_pModel);
    m_pUi->m_pGroupTreeViewWidget->setTitle(tr("Channel"));

    m_pUi->m_pSearchBtn->setDefault(true);
    m_pUi->m_pSearchBtn->setIcon(QIcon(QStringLiteral(":/Orvo7731/Icon/Images/Public/Icon/Search.png")));
    m_pUi->m_pBtnRemove->setIcon(QIcon(QStringLiteral(":/Orvo7731/Icon/Images/Public/Icon/Delete.svg")));
    m_pUi->m_pBtnSave->setIcon(QIcon(QStringLiteral(":/Orvo7731/Icon/Images/Public/Icon/save.svg")));
    // The three slots are pure virtual here; a click calls the derived browser's override.
    connect(m_pUi->m_pBtnSave, &QPushButton::clicked, this, &CExplorer::OnSaveBtnClicked);
    connect(m_pUi->m_pBtnRemove, &QPushButton::clicked, this, &CExplorer::OnRemoveBtnClicked);
    connect(m_pUi->m_pSearchBtn, &QPushButton::clicked, this, &CExplorer::OnSearch);
}

CExplorer::~CExplorer()
{
    // The tree lets go of the model before the model and its groups go.
    m_pUi->m_pGroupTreeViewWidget->setModel(nullptr);
    // The dialog is the model's parent, but Qt would delete its children only after this
    // destructor's body, when m_groups is already gone.
    delete m_pModel;
    m_pModel = nullptr;
    m_groups.reset();
    delete m_pUi;
}

void CExplorer::setDisplayPage(CBaseDisplayCtrl* page)
{
    // The page must not be null. InitDisplay runs last, with the page already in the layout.
    m_pDisplay = page;
    m_pUi->m_pGridLayout->addWidget(page);
    page->InitDisplay();
}
