/*
 * Builds the home page on top of the generated form: a CPanelLeftWidget on the left and a column
 * of CPanelBtn tiles made from kMaintainTiles. A tile click arrives in onShowNumWidget with a page
 * number, while onJumpUiTo turns a text key into such a number through m_tiles. Both end in
 * openMaintainPage, which drives the window manager. Row order in the table ties a tile to its
 * page, so moving a row changes what its tile opens.
 */
#include "src/Calvia/FW/controlpanel/CPanelWidget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "src/Calvia/FW/controlpanel/CPanelBtn.h"
#include "src/Calvia/FW/controlpanel/CPanelConciseItem.h"
#include "src/Calvia/FW/controlpanel/CPanelLeftWidget.h"
#include "src/Calvia/FW/controlpanel/CPanelSubConciseWidget.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "ui_CPanelWidget.h"

namespace clientframework {

namespace {

// The caption is untranslated source text that goes through tr at run time; jumpKey is what
// onJumpUiTo compares with strMain.
struct MaintainTile {
    const char* caption;
    const char* jumpKey;
    const char* icon;
};

// The page number of each tile is its position.
constexpr MaintainTile kMaintainTiles[] = {
    {QT_TRANSLATE_NOOP("clientframework::CPanelWidget", "DeviceManagement"), "deviceMgr",
     ":/Control/Panel/Images/ControlPanel/ic_devicemgr_cli.png"},
    {QT_TRANSLATE_NOOP("clientframework::CPanelWidget", "AccountManagement"), "userMgr",
     ":/Control/Panel/Images/ControlPanel/ic_user_cli.png"},
    {QT_TRANSLATE_NOOP("clientframework::CPanelWidget", "SystemParamConfig"), "systemSetup",
     ":/Control/Panel/Images/ControlPanel/ic_systemmgr_cli.png"},
    {QT_TRANSLATE_NOOP("clientframework::CPanelWidget", "LogManagement"), "logMgr",
     ":/Control/Panel/Images/ControlPanel/logSearch_sli.png"},
};

constexpr int kMaintainSpacing = 24;

} // namespace

// GuideManager.cpp holds the same text as kMaintenance, so the two must change together.
const char* const CPanelWidget::kMaintainModule = "MaintanceAndManagement";

CPanelWidget::CPanelWidget(QWidget* parent) : QWidget(parent), m_ui(new Ui::CPanelWidgetClass)
{
    // Creates m_leftWidget, m_MangeWidget and the other form widgets, so it has to run before the
    // layouts below are hung on them.
    m_ui->setupUi(this);

    m_pLeftLayout = new QHBoxLayout(m_ui->m_leftWidget);
    m_pLeftLayout->setSpacing(0);
    m_pLeftLayout->setContentsMargins(0, 0, 0, 0);
    m_pLeftWidget = new CPanelLeftWidget(nullptr);
    m_pLeftWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_pLeftLayout->addWidget(m_pLeftWidget);

    m_pMangeLayout = new QVBoxLayout(m_ui->m_MangeWidget);
    m_pMangeLayout->setSpacing(kMaintainSpacing);
    m_pMangeLayout->setContentsMargins(0, 10, 2, 5);
    int page = 0;
    for (const MaintainTile& row : kMaintainTiles) {
        const QString caption = tr(row.caption);
        const QPixmap icon(QLatin1String(row.icon));
        auto* tile = new CPanelBtn(this);
        tile->setItemName(caption);
        tile->setItemPixmap(icon);
        tile->setHoverPixmap(icon);
        m_pMangeLayout->addWidget(tile);
        // Keeps the tile's number equal to its row index: systemSetup, the third row, gets 2, the
        // page CGuideManager::openTargetPage also asks for.
        tile->m_iBtnNum = page;
        m_tiles.insert({caption, page});
        connect(tile, &CPanelBtn::SignalBtnClicked, this, &CPanelWidget::onShowNumWidget);
        m_maintainTiles << tile;
        ++page;
    }
    // Takes up the spare height, so the tiles stay together at the top.
    m_pMangeLayout->addItem(new QSpacerItem(20, 1, QSizePolicy::Preferred, QSizePolicy::Expanding));

    m_ui->m_leftStackedWidget->setCurrentIndex(0);
    connect(m_pLeftWidget, &CPanelLeftWidget::signalPermissionFrameIDs, this, &CPanelWidget::onPermission);

    m_ui->panelwidget->installEventFilter(this);
}

CPanelWidget::~CPanelWidget()
{
    // The form object is not a QObject, so Qt's parent-child clean-up, which removes the widgets,
    // does not reach it.
    delete m_ui;
}

QList<CPanelConciseItem*> CPanelWidget::moduleTilesForTesting() const
{
    QList<CPanelConciseItem*> tiles;
    for (QWidget* group : m_pLeftWidget->groups()) {
        if (auto* page = qobject_cast<CPanelSubConciseWidget*>(group))
            tiles << page->tiles();
    }
    return tiles;
}

// Looks at the first group alone, and gives null as well when that group is not a
// CPanelSubConciseWidget.
QLabel* CPanelWidget::moduleGroupTitleForTesting() const
{
    const QList<QWidget*> groups = m_pLeftWidget->groups();
    auto* page = groups.isEmpty() ? nullptr : qobject_cast<CPanelSubConciseWidget*>(groups.first());
    return page ? page->titleLabel() : nullptr;
}

// Reaches the group pages present at the time of the call, so the groups have to be there first.
void CPanelWidget::setWindowManagerForTesting(CMainWindowManager* manager)
{
    m_pManager = manager;
    for (QWidget* group : m_pLeftWidget->groups()) {
        if (auto* page = qobject_cast<CPanelSubConciseWidget*>(group))
            page->setWindowManagerForTesting(manager);
    }
}

CMainWindowManager* CPanelWidget::manager() const
{
    return m_pManager ? m_pManager : CMainWindowManager::Instance();
}

void CPanelWidget::openMaintainPage(int page, const std::string& subPage)
{
    const QString module = QLatin1String(kMaintainModule);
    manager()->openFrame(module, QString());
    manager()->switchMaintainPage(module, QString(), page, subPage);
}

void CPanelWidget::onShowNumWidget(int iNum)
{
    openMaintainPage(iNum, std::string());
}

void CPanelWidget::onJumpUiTo(std::string strMain, std::string strSub)
{
    QString caption;
    for (const MaintainTile& row : kMaintainTiles) {
        if (strMain == row.jumpKey)
            caption = tr(row.caption);
    }
    // The key is resolved by way of the caption, so tr must give the same text here as in the
    // constructor. "logMgr" finds the fourth row's caption and so page 3; an unknown key matches
    // no tile and nothing opens.
    const auto it = m_tiles.find(caption);
    if (it == m_tiles.end())
        return;
    openMaintainPage(it->second, strSub);
}

void CPanelWidget::onPermission(std::vector<std::string>)
{
    // Every tile shows whatever the user may do; the pages opened check
    // their own permissions.
}

void CPanelWidget::onUpdateDescriptionWidth(int iWidth)
{
    m_pLeftWidget->setDescriptionWidth(iWidth);
}

bool CPanelWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->panelwidget)
        setCursor(Qt::ArrowCursor);
    // The base filter returns false, so panelwidget still receives the event after the cursor is
    // set.
    return QWidget::eventFilter(watched, event);
}

} // namespace clientframework
