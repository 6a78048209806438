#include "src/Calvia/FW/controlpanel/PanelFrame.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace clientframework {

namespace {

constexpr int kTilesPerRow = 4;
constexpr int kTilePicture = 64;

} // namespace

CPanelFrame::CPanelFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CPanelFrame"));
    auto* layout = new QVBoxLayout(this);
    for (int group = 0; group < 2; ++group) {
        m_pTitles[group] = new QLabel(this);
        m_pTitles[group]->setObjectName(group == 0 ? QStringLiteral("OperationTitle")
                                                   : QStringLiteral("MaintenanceTitle"));
        m_pGroups[group] = new QGridLayout();
        layout->addWidget(m_pTitles[group]);
        layout->addLayout(m_pGroups[group]);
    }
    layout->addStretch(1);
}

CPanelFrame::~CPanelFrame()
{
    if (m_pManager)
        m_pManager->unregisterObserver(this);
}

void CPanelFrame::setControlPanelManager(IControlPanelManager* manager)
{
    if (manager == m_pManager)
        return;
    if (m_pManager)
        m_pManager->unregisterObserver(this);
    m_pManager = manager;
    if (!m_pManager)
        return;
    m_pTitles[0]->setText(m_pManager->getOperationTitle());
    m_pTitles[1]->setText(m_pManager->getMaintenanceTitle());
    m_pManager->registerObserver(this);
    refill();
}

void CPanelFrame::updateControlPanel(const Param&)
{
    refill();
}

void CPanelFrame::refill()
{
    if (!m_pManager)
        return;
    QVector<ControlPanelEntry> operation;
    m_pManager->getOperationItems(operation);
    fillGroup(0, operation);
    QVector<ControlPanelEntry> maintenance;
    m_pManager->getGroupItems(1, maintenance);
    fillGroup(1, maintenance);
}

void CPanelFrame::fillGroup(int group, const QVector<ControlPanelEntry>& entries)
{
    qDeleteAll(m_tiles[group]);
    m_tiles[group].clear();
    for (int i = 0; i < entries.size(); ++i) {
        const ControlPanelEntry& entry = entries.at(i);
        auto* tile = new QToolButton(this);
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tile->setIcon(QIcon(entry.picture));
        tile->setIconSize(QSize(kTilePicture, kTilePicture));
        tile->setText(entry.name);
        tile->setToolTip(entry.description);
        const QString frameId = entry.frameId;
        const QString pluginId = entry.pluginId;
        connect(tile, &QToolButton::clicked, this, [this, frameId, pluginId]() {
            if (m_pManager)
                m_pManager->openFrame(frameId, pluginId);
        });
        m_pGroups[group]->addWidget(tile, i / kTilesPerRow, i % kTilesPerRow);
        m_tiles[group].append(tile);
    }
}

QString CPanelFrame::operationTitle() const
{
    return m_pTitles[0]->text();
}

QString CPanelFrame::maintenanceTitle() const
{
    return m_pTitles[1]->text();
}

QList<QToolButton*> CPanelFrame::tiles(int group) const
{
    return group == 0 || group == 1 ? m_tiles[group] : QList<QToolButton*>();
}

} // namespace clientframework
