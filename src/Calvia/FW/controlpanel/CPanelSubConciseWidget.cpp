/*
 * Keeps a list of modules beside the grid of tiles that shows them. addAppItem fills the grid one
 * tile at a time without touching the list; a change of column count or a new permission list
 * makes relayout delete the tiles and build them again from the list. Both ways go through
 * makeTile and connectTile, so a press on a tile ends in the window manager's openFrame. Tile
 * pointers obtained from tiles() do not survive a relayout.
 */
#include "src/Calvia/FW/controlpanel/CPanelSubConciseWidget.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include "platform/Glimmet/File.h"
#include "src/Calvia/FW/controlpanel/CPanelConciseItem.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"
#include "ui_CPanelSubConciseWidget.h"

namespace clientframework {

namespace {

constexpr int kTileWidth = 320;
constexpr int kTileHeight = 134;
constexpr int kTileSpacing = 40;
constexpr int kTitlePixels = 14;
constexpr int kChineseTitleWidth = 58;
constexpr int kTitleWidth = 140;
constexpr unsigned kChinese = 1;

// The columns for a width of the module list; a width on a bound takes the
// lower range's count.
int columnsForWidth(int width)
{
    // A width of 1156 gives 2 columns and 1157 gives 3; 1884 still gives 4, and anything wider
    // gives 5.
    if (width <= 1156)
        return 2;
    if (width <= 1520)
        return 3;
    if (width <= 1884)
        return 4;
    return 5;
}

} // namespace

CPanelSubConciseWidget::CPanelSubConciseWidget(QWidget* parent)
    : QWidget(parent), m_ui(new Ui::CPanelSubConciseWidget)
{
    m_ui->setupUi(this);
    m_ui->m_pIndentSpacer->changeSize(0, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // The layout caches its items' sizes, so the spacer's new size counts only after this call.
    m_ui->gridLayout_3->invalidate();

    QFont font = m_ui->m_pModelName->font();
    font.setPixelSize(kTitlePixels);
    font.setBold(true);
    m_ui->m_pModelName->setFont(font);

    m_pGrid = new QGridLayout(m_ui->m_pItemWidget);
    m_pGrid->setContentsMargins(0, 28, 0, 46);
    m_pGrid->setHorizontalSpacing(kTileSpacing);
    m_pGrid->setVerticalSpacing(kTileSpacing);
    // A page made taller than its tiles (a relayout takes the list's size)
    // keeps them under its title instead of centring them in the height.
    m_pGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    setStyleSheet(Glimmet::CFile::ReadAll(QStringList{QStringLiteral("Panel.qss")},
                                          QStringLiteral(":/ClientFramework/Qss/Qss/ClientFramework/")));
}

CPanelSubConciseWidget::~CPanelSubConciseWidget()
{
    delete m_ui;
}

void CPanelSubConciseWidget::setAppItems(const std::vector<AppItem>& items)
{
    m_items = items;
}

void CPanelSubConciseWidget::addAppItem(const AppItem& item)
{
    CPanelConciseItem* tile = makeTile(item);
    // The running count gives the cell: with 2 columns, the third tile (count 2) goes to row 1,
    // column 0, and the fourth to row 1, column 1. Adding it to the grid also gives the tile its
    // parent.
    m_pGrid->addWidget(tile, m_iAdded / m_iColumns, m_iAdded % m_iColumns);
    connectTile(tile);
    ++m_iAdded;
}

void CPanelSubConciseWidget::setGroupTitle(const QString& title)
{
    m_ui->m_pModelName->setText(title);
    const bool chinese = CClientConfigManager::getInstance()->getTranslator() == kChinese;
    // Sets a fixed width each time, so a caller with a width of its own must call setTitleWidth
    // after this method.
    m_ui->m_pModelName->setFixedWidth(chinese ? kChineseTitleWidth : kTitleWidth);
}

void CPanelSubConciseWidget::setTitleWidth(int width)
{
    m_ui->m_pModelName->setFixedWidth(width);
}

void CPanelSubConciseWidget::setDescriptionWidth(int width)
{
    // Stored before the check, since makeTile reads it for tiles made later. A width of 0 or less
    // changes no tile on show.
    m_iDescriptionWidth = width;
    if (width <= 0)
        return;
    for (CPanelConciseItem* tile : tiles()) {
        // Found by its object name, which must stay the same as in the tile's form; otherwise the
        // width is silently not applied.
        if (auto* label = tile->findChild<QLabel*>(QStringLiteral("m_pItemDescripLabel")))
            label->setFixedWidth(width);
    }
}

QLabel* CPanelSubConciseWidget::titleLabel() const
{
    return m_ui->m_pModelName;
}

QList<CPanelConciseItem*> CPanelSubConciseWidget::tiles() const
{
    QList<CPanelConciseItem*> result;
    for (int row = 0; row < m_pGrid->rowCount(); ++row) {
        for (int column = 0; column < m_pGrid->columnCount(); ++column) {
            QLayoutItem* cell = m_pGrid->itemAtPosition(row, column);
            // A grid does not reduce its row and column counts when tiles go, so empty cells are
            // normal here and are skipped.
            if (auto* tile = cell ? qobject_cast<CPanelConciseItem*>(cell->widget()) : nullptr)
                result << tile;
        }
    }
    return result;
}

CPanelConciseItem* CPanelSubConciseWidget::makeTile(const AppItem& item)
{
    auto* tile = new CPanelConciseItem(nullptr);
    tile->setFixedSize(kTileWidth, kTileHeight);
    tile->setItemPixmap(item.panelIcon);
    tile->setItemName(item.name);
    tile->setItemDescription(item.description);
    // The module's key serves as the frame id that openFrame receives on a press; the plugin id is
    // left empty.
    tile->setItemIds(QString::fromStdString(item.key), QString());
    if (m_iDescriptionWidth > 0) {
        if (auto* label = tile->findChild<QLabel*>(QStringLiteral("m_pItemDescripLabel")))
            label->setFixedWidth(m_iDescriptionWidth);
    }
    return tile;
}

void CPanelSubConciseWidget::connectTile(CPanelConciseItem* tile)
{
    // Connected by signature text, which is checked only at run time: a renamed signal or slot
    // still compiles, but the tile no longer responds.
    connect(tile, SIGNAL(signalItemClicked(QString, QString)), this, SLOT(OnPanelItemClicked(QString, QString)));
}

void CPanelSubConciseWidget::OnPanelItemClicked(QString strFrameID, QString strPluginID)
{
    CMainWindowManager* manager = m_pManager ? m_pManager : CMainWindowManager::Instance();
    manager->openFrame(strFrameID, strPluginID);
}

void CPanelSubConciseWidget::onResizeEvent(QResizeEvent* event)
{
    if (!event)
        return;
    const int target = columnsForWidth(event->size().width());
    // Rebuilding is done only when the count changes: going from 1200 to 1500 wide stays at 3
    // columns, so the tiles and the page's size are left alone.
    if (target == m_iColumns)
        return;
    // Set before relayout, which reads it to break the rows.
    m_iColumns = target;
    resize(event->size());
    relayout(m_items);
}

void CPanelSubConciseWidget::onModulePermission(std::vector<AppItem> vsAppItem)
{
    m_items = std::move(vsAppItem);
    relayout(m_items);
}

// Empties the grid, then fills it from the first cell in the list's order. An empty list leaves a
// page with no tiles.
void CPanelSubConciseWidget::relayout(std::vector<AppItem> items)
{
    const int rows = m_pGrid->rowCount();
    const int columns = m_pGrid->columnCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QLayoutItem* cell = m_pGrid->itemAtPosition(row, column);
            if (!cell)
                continue;
            // Taking the item out of the grid passes it to this code. A layout item does not own
            // its widget, so the tile and the item are each deleted, the tile first because it is
            // reached through the item.
            m_pGrid->removeItem(cell);
            if (QWidget* widget = cell->widget()) {
                widget->hide();
                delete widget;
            }
            delete cell;
        }
    }
    int row = 0;
    int column = 0;
    for (const AppItem& item : items) {
        // Checked before placing a tile, so a full last row does not open an empty one. With 3
        // columns, 7 modules fill two rows and put the last at row 2, column 0.
        if (column == m_iColumns) {
            column = 0;
            ++row;
        }
        CPanelConciseItem* tile = makeTile(item);
        m_pGrid->addWidget(tile, row, column);
        connectTile(tile);
        ++column;
    }
}

} // namespace clientframework
