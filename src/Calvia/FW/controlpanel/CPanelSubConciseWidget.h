#pragma once

// One titled page of module tiles on the home page. The tiles stand in a
// grid whose column count follows the width of the module list that holds
// the page (2 to 5 columns); a click on a tile opens its module by name.

#include <vector>

#include <QtWidgets/QWidget>

#include "src/Calvia/FW/shell/ComponentManager.h"

class QGridLayout;
class QLabel;
class QResizeEvent;

namespace Ui {
class CPanelSubConciseWidget;
}

namespace clientframework {

class CMainWindowManager;
class CPanelConciseItem;

class CPanelSubConciseWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelSubConciseWidget)

public:
    explicit CPanelSubConciseWidget(QWidget* parent = nullptr);
    ~CPanelSubConciseWidget() override;

    // The modules a relayout shows; the tiles stay as they are.
    void setAppItems(const std::vector<AppItem>& items);
    // One more tile, after the tiles added before; the module list stays.
    void addAppItem(const AppItem& item);
    // The title, its width by the language (narrower in Chinese).
    void setGroupTitle(const QString& title);
    void setTitleWidth(int width);
    // The width of every tile's description, now and after a relayout; 0
    // leaves the descriptions as the tile's form makes them.
    void setDescriptionWidth(int width);

    int columnCount() const { return m_iColumns; }
    QGridLayout* tileGrid() const { return m_pGrid; }
    QLabel* titleLabel() const;
    // The tiles in grid order, row by row.
    QList<CPanelConciseItem*> tiles() const;
    // The manager a tile calls; the process-wide one unless a test gives
    // another.
    void setWindowManagerForTesting(CMainWindowManager* manager) { m_pManager = manager; }

public slots:
    void OnPanelItemClicked(QString strFrameID, QString strPluginID);
    void onResizeEvent(QResizeEvent* event);
    void onModulePermission(std::vector<AppItem> vsAppItem);

private:
    CPanelConciseItem* makeTile(const AppItem& item);
    void connectTile(CPanelConciseItem* tile);
    void relayout(std::vector<AppItem> items);

    Ui::CPanelSubConciseWidget* m_ui = nullptr;
    QGridLayout* m_pGrid = nullptr;
    std::vector<AppItem> m_items;
    int m_iAdded = 0;
    int m_iColumns = 2;
    int m_iDescriptionWidth = 0;
    CMainWindowManager* m_pManager = nullptr;
};

} // namespace clientframework
