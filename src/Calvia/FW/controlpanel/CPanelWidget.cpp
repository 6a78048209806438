#include "src/Calvia/FW/controlpanel/CPanelWidget.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "ui_CPanelWidget.h"
#include "src/Calvia/FW/shell/ComponentManager.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"

namespace clientframework {

namespace {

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

// Every module of the component table is in this one group; the key is the
// left module list's.
constexpr const char* kModuleGroupContext = "clientframework::CPanelLeftWidget";
constexpr const char* kModuleGroupKey = QT_TRANSLATE_NOOP("clientframework::CPanelLeftWidget", "SoftwareApplication");
constexpr int kModuleGroupTitleWidth = 400;
constexpr int kModuleGroupTitlePixels = 14;

constexpr int kModuleTilesPerRow = 3;
constexpr int kModuleTileIcon = 64;
constexpr int kMaintainSpacing = 24;
constexpr int kMaintainIcon = 32;

QToolButton* makeTile(QWidget* parent, const QString& text, const QPixmap& picture, int iconSize)
{
    auto* tile = new QToolButton(parent);
    tile->setText(text);
    tile->setIcon(QIcon(picture));
    tile->setIconSize(QSize(iconSize, iconSize));
    tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tile->setCursor(Qt::PointingHandCursor);
    return tile;
}

} // namespace

const char* const CPanelWidget::kMaintainModule = "MaintanceAndManagement";

CPanelWidget::CPanelWidget(QWidget* parent) : QWidget(parent), m_ui(new Ui::CPanelWidgetClass)
{
    m_ui->setupUi(this);

    auto* modules = new QGridLayout(m_ui->m_leftWidget);
    std::vector<AppItem> items;
    CComponentManager::Instance()->getAppItems(items);
    if (!items.empty()) {
        const QString title = QCoreApplication::translate(kModuleGroupContext, kModuleGroupKey);
        m_pModuleGroupTitle = new QLabel(title, m_ui->m_leftWidget);
        m_pModuleGroupTitle->setObjectName(QStringLiteral("m_pModelName"));
        QFont font = m_pModuleGroupTitle->font();
        font.setPixelSize(kModuleGroupTitlePixels);
        font.setBold(true);
        m_pModuleGroupTitle->setFont(font);
        m_pModuleGroupTitle->setFixedWidth(kModuleGroupTitleWidth);
        modules->addWidget(m_pModuleGroupTitle, 0, 0, 1, kModuleTilesPerRow, Qt::AlignLeft);
    }
    // The tiles start below the group's title.
    const int firstRow = m_pModuleGroupTitle ? 1 : 0;
    int position = 0;
    for (const AppItem& item : items) {
        QToolButton* tile = makeTile(m_ui->m_leftWidget, item.name, item.panelIcon, kModuleTileIcon);
        tile->setObjectName(QString::fromStdString(item.key));
        tile->setToolTip(item.description);
        const QString key = QString::fromStdString(item.key);
        connect(tile, &QToolButton::clicked, this, [this, key]() { manager()->openFrame(key, QString()); });
        modules->addWidget(tile, firstRow + position / kModuleTilesPerRow, position % kModuleTilesPerRow);
        m_moduleTiles << tile;
        ++position;
    }
    modules->setRowStretch(firstRow + position / kModuleTilesPerRow + 1, 1);

    auto* maintain = new QVBoxLayout(m_ui->m_MangeWidget);
    maintain->setSpacing(kMaintainSpacing);
    maintain->setContentsMargins(0, 10, 2, 5);
    int page = 0;
    for (const MaintainTile& row : kMaintainTiles) {
        const QString caption = tr(row.caption);
        QToolButton* tile = makeTile(this, caption, QPixmap(QLatin1String(row.icon)), kMaintainIcon);
        tile->setObjectName(QLatin1String(row.jumpKey));
        tile->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        maintain->addWidget(tile);
        m_tiles[caption] = page;
        connect(tile, &QToolButton::clicked, this, [this, page]() { onShowNumWidget(page); });
        m_maintainTiles << tile;
        ++page;
    }
    maintain->addItem(new QSpacerItem(20, 1, QSizePolicy::Preferred, QSizePolicy::Expanding));

    m_ui->m_leftStackedWidget->setCurrentIndex(0);
    m_ui->panelwidget->installEventFilter(this);
}

CPanelWidget::~CPanelWidget()
{
    delete m_ui;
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
    const auto it = m_tiles.find(caption);
    if (caption.isEmpty() || it == m_tiles.end())
        return;
    openMaintainPage(it->second, strSub);
}

void CPanelWidget::onPermission(std::vector<std::string>) {}

bool CPanelWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->panelwidget)
        setCursor(Qt::ArrowCursor);
    return QWidget::eventFilter(watched, event);
}

} // namespace clientframework
