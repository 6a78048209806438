/*
 * Fills a generated form with two tile grids and turns tile signals into requests to the bound
 * manager. Binding a manager builds one layout per section, and both layouts report clicks and
 * pointer entries to the same two slots. Those slots share m_pCurrentItem, through which a later
 * entry or show takes back the pressed look. Until a manager is bound both layout pointers are
 * null, which tiles() and showEvent() check for.
 */
#include "src/Calvia/FW/controlpanel/PanelFrame.h"

#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include "src/Calvia/FW/controlpanel/PanelFrameLayout.h"
#include "src/Calvia/FW/controlpanel/PanelItemLabel.h"
#include "ui_PanelFrame.h"
#include "src/Calvia/FW/shell/CustomEvent.h"

namespace clientframework {

namespace {

// The two tile rows of 86 and the grid's margins of 30 above and below take 232 of these pixels,
// which leaves 38 for the page bar.
constexpr int kOperationFrameHeight = 270;

} // namespace

CPanelFrame::CPanelFrame(QWidget* parent) : QFrame(parent), m_ui(std::make_unique<Ui::CPanelFrameClass>())
{
    m_ui->setupUi(this);
    QScreen* shown = screen();
    if (!shown)
        shown = QGuiApplication::primaryScreen();
    if (shown)
        m_ui->scrollArea->resize(shown->geometry().size());
    m_ui->m_pOperationFrame->setFixedHeight(kOperationFrameHeight);
}

CPanelFrame::~CPanelFrame() = default;

void CPanelFrame::setControlPanelManager(IControlPanelManager* manager)
{
    if (manager == m_pManager)
        return;
    // The old layouts go first: a widget accepts a new layout only when it has none. The operation
    // layout also unregisters from the old manager here, so that manager must still be alive.
    dropSections();
    m_pManager = manager;
    if (!m_pManager)
        return;
    m_ui->m_pOperationLabel->setText(m_pManager->getOperationTitle());
    m_ui->m_pManagementLabel->setText(m_pManager->getManagementTitle());

    m_pOperationLayout = new COperationPanelFrameLayout(0, m_pManager, m_ui->m_pOperationFrame);
    m_pOperationLayout->refreshLayout();
    connect(m_pOperationLayout, &CPanelFrameLayout::SignalItemClicked, this, &CPanelFrame::OnItemClicked);
    connect(m_pOperationLayout, &CPanelFrameLayout::SignalItemEnter, this, &CPanelFrame::OnItemEnter);

    m_pManagementLayout = new CPanelFrameLayout(1, m_pManager, m_ui->m_pManagementFrame);
    m_pManagementLayout->refreshLayout();
    connect(m_pManagementLayout, &CPanelFrameLayout::SignalItemClicked, this, &CPanelFrame::OnItemClicked);
    connect(m_pManagementLayout, &CPanelFrameLayout::SignalItemEnter, this, &CPanelFrame::OnItemEnter);
}

void CPanelFrame::dropSections()
{
    // Reset by hand, because the tile lives on until its deferred deletion and the guarded pointer
    // would stay set until then.
    m_pCurrentItem = nullptr;
    delete m_pOperationLayout;
    m_pOperationLayout = nullptr;
    delete m_pManagementLayout;
    m_pManagementLayout = nullptr;
    // The tiles, page bar and placeholders of the sections; later, as this
    // may run while one of them reports a click.
    for (QFrame* section : {m_ui->m_pOperationFrame, m_ui->m_pManagementFrame}) {
        for (QWidget* child : section->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            child->hide();
            child->deleteLater();
        }
    }
    m_ui->m_pOperationLabel->clear();
    m_ui->m_pManagementLabel->clear();
}

QString CPanelFrame::operationTitle() const
{
    return m_ui->m_pOperationLabel->text();
}

QString CPanelFrame::maintenanceTitle() const
{
    return m_ui->m_pManagementLabel->text();
}

QList<CPanelItemLabel*> CPanelFrame::tiles(int group) const
{
    // The cast gives both branches one common type; any group other than 0 and 1 yields an empty
    // list.
    const CPanelFrameLayout* layout = group == 0 ? static_cast<CPanelFrameLayout*>(m_pOperationLayout)
                                      : group == 1 ? m_pManagementLayout
                                                   : nullptr;
    return layout ? layout->placedTiles() : QList<CPanelItemLabel*>();
}

CPanelItemLabel* CPanelFrame::currentItem() const
{
    return m_pCurrentItem;
}

QFrame* CPanelFrame::operationFrame() const
{
    return m_ui->m_pOperationFrame;
}

QFrame* CPanelFrame::managementFrame() const
{
    return m_ui->m_pManagementFrame;
}

void CPanelFrame::OnItemClicked(CPanelItemLabel* pItem)
{
    if (!pItem)
        return;
    // The pressed look is set and both strings are copied out before openFrame(), so the tile is
    // not touched after that call.
    pItem->setItemPressed(true);
    m_pCurrentItem = pItem;
    const QString frameName = pItem->GetPairData(CCustomEvent::kKeyName).toString();
    const QString parameter = pItem->GetPairData(CCustomEvent::kKeyParameter).toString();
    if (m_pManager)
        m_pManager->openFrame(frameName, parameter);
}

void CPanelFrame::OnItemEnter(CPanelItemLabel* pItem)
{
    // Entering the pressed tile itself also ends its pressed look. From here on the current item
    // is the tile last entered, not necessarily a clicked one.
    if (m_pCurrentItem)
        m_pCurrentItem->setItemPressed(false);
    m_pCurrentItem = pItem;
}

void CPanelFrame::OnClearPanel()
{
    m_pCurrentItem = nullptr;
}

void CPanelFrame::showEvent(QShowEvent* event)
{
    // Unbound, the frame shows its empty form.
    if (m_pOperationLayout && m_pManagementLayout) {
        // Operation tiles survive a refresh, so their pressed look has to be reset explicitly. A
        // replaced management tile is still awaiting deletion at this point, so resetting it as
        // well does no harm.
        m_pOperationLayout->refreshLayout();
        m_pManagementLayout->refreshLayout();
        if (m_pCurrentItem)
            m_pCurrentItem->setItemPressed(false);
    }
    QFrame::showEvent(event);
}

} // namespace clientframework
