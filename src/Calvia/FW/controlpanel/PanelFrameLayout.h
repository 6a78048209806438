#pragma once

// The tile grids of the control-panel frame: a grid of at most six tiles of
// one entry type, rebuilt on every pass (the management section), and the
// paged grid of the operation tiles with its page bar, which keeps one tile
// per entry and shows six of them at a time.

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtWidgets/QGridLayout>

#include "src/Calvia/FW/shell/IControlPanelManager.h"

class QSpacerItem;
class QToolButton;

namespace clientframework {

class CPageButton;
class CPageListButton;
class CPanelItemLabel;

class CPanelFrameLayout : public QGridLayout {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelFrameLayout)

public:
    static constexpr int kPageSize = 6;
    static constexpr int kColumns = 3;
    static constexpr int kTileWidth = 288;
    static constexpr int kTileHeight = 86;

    // Installs itself on `parent`. `type` is the entry type asked of the
    // manager: 0 operation, 1 management.
    CPanelFrameLayout(int type, IControlPanelManager* manager, QWidget* parent);
    ~CPanelFrameLayout() override = default;

    virtual void refreshLayout();

    // The tiles in the grid's cells, row by row.
    QList<CPanelItemLabel*> placedTiles() const;

signals:
    void SignalItemClicked(CPanelItemLabel* pItem);
    void SignalItemEnter(CPanelItemLabel* pItem);

protected:
    // Hides and takes out every widget of the grid and takes out every other
    // item; returns the widgets taken out.
    QList<QWidget*> clearCells();
    CPanelItemLabel* createTile(const ControlPanelEntry& entry, QWidget* parent);

    int m_iType;
    IControlPanelManager* m_pManager;

private:
    // The tiles of the last pass, deleted by the next one.
    QList<QPointer<CPanelItemLabel>> m_passTiles;
};

class COperationPanelFrameLayout final : public CPanelFrameLayout, public IControlPanelManagerObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(COperationPanelFrameLayout)

public:
    // Builds one hidden tile per operation entry of `manager` and observes it.
    COperationPanelFrameLayout(int type, IControlPanelManager* manager, QWidget* parent);
    ~COperationPanelFrameLayout() override;

    void refreshLayout() override;
    void updateControlPanel(const Param& param) override;

    unsigned currentPage() const { return m_uCurrentPage; }
    int pageCount() const { return m_iPageCount; }
    const QMap<unsigned, CPageButton*>& pageButtons() const { return m_pageButtons; }
    const QList<QToolButton*>& placeholders() const { return m_placeholders; }
    CPageListButton* pageStrip() const { return m_pPageStrip; }

signals:
    void ClearPanel();

public slots:
    void OnPageButtonClicked(uint uPageNo);

private:
    CPageButton* pageButton(unsigned page);
    // Puts the current page's tiles, the placeholders and the page bar into
    // the grid.
    void placePage();

    unsigned m_uCurrentPage = 0;
    int m_iPageCount = 1;
    QMap<QString, CPanelItemLabel*> m_tiles;
    QMap<unsigned, CPageButton*> m_pageButtons;
    QSpacerItem* m_pLeftSpacer = nullptr;
    QSpacerItem* m_pRightSpacer = nullptr;
    CPageListButton* m_pPageStrip = nullptr;
    QList<QToolButton*> m_placeholders;
};

} // namespace clientframework
