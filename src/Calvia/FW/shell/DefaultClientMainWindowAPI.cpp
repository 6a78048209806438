/*
 * Puts the ready-made parts of a window, looked up by key in a map, into a Qt layout: a grid for
 * the main window, a column for an auxiliary one. A part that is missing or null is left out and
 * the rest are still placed. Only the grid is remembered between calls, so the main layout is
 * built once, while each auxiliary call needs a window that has no layout yet.
 */
#include "src/Calvia/FW/shell/DefaultClientMainWindowAPI.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

namespace clientframework {

namespace {

// Grid places of the main window's parts.
constexpr int kTitleRow = 0;
constexpr int kTabBarRow = 1;
constexpr int kPageRow = 2;
constexpr int kBarColumn = 1;
constexpr int kPageColumnSpan = 2;
// Margins: a one-pixel frame on the sides and at the bottom; the title bar
// reaches the top edge.
constexpr int kMainSideMargin = 1;
constexpr int kMainBottomMargin = 1;
constexpr int kAuxiliaryMargin = 3;

QWidget* part(const QMap<int, QWidget*>& parts, int key)
{
    return parts.value(key, nullptr);
}

} // namespace

void CDefaultClientMainWindowAPI::layoutMainWindow(QWidget* window, const QMap<int, QWidget*>& parts)
{
    // Tested before the arguments: while the first grid lives, a repeated call looks at neither
    // the window nor the parts.
    if (m_pLayout) {
        m_pLayout->setEnabled(true);
        return;
    }
    if (!window)
        return;
    auto* grid = new QGridLayout(window);
    grid->setSpacing(0);
    grid->setContentsMargins(kMainSideMargin, 0, kMainSideMargin, kMainBottomMargin);
    if (QWidget* title = part(parts, kPartTitle))
        grid->addWidget(title, kTitleRow, kBarColumn);
    if (QWidget* tabBar = part(parts, kPartTabBar))
        grid->addWidget(tabBar, kTabBarRow, kBarColumn);
    // Starts in column 0 and spans two columns, so the pages also run below the empty column left
    // of the title and tab bar.
    if (QWidget* pages = part(parts, kPartPageStack))
        grid->addWidget(pages, kPageRow, 0, 1, kPageColumnSpan);
    m_pLayout = grid;
}

void CDefaultClientMainWindowAPI::layoutAuxiliaryWindow(QWidget* window, const QMap<int, QWidget*>& parts)
{
    if (!window)
        return;
    auto* column = new QVBoxLayout(window);
    column->setSpacing(0);
    column->setContentsMargins(kAuxiliaryMargin, kAuxiliaryMargin, kAuxiliaryMargin, kAuxiliaryMargin);
    // The order of this list is the order from top to bottom.
    for (int key : {kPartTitle, kPartTabBar, kPartPageStack}) {
        if (QWidget* widget = part(parts, key))
            column->addWidget(widget);
    }
}

} // namespace clientframework
