#include "src/Calvia/FW/shell/DefaultClientTitleAPI.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/HBoxLayout.h"
#include "platform/Glimmet/WidgetItem.h"

namespace clientframework {

namespace {

// The menu bar keeps room for its menus however narrow the title gets.
constexpr int kMenuBarMinimumWidth = 250;
// Title margins: one pixel on the left, two on the right (beside the window
// buttons), none above or below.
constexpr int kTitleLeftMargin = 1;
constexpr int kTitleRightMargin = 2;
// Stretch given to the logo block.
constexpr int kLogoStretch = 1;
// Spacers: the gap before the logo, after it, the stretches around the menu
// bar, and the gap after the blocks on the right.
constexpr int kSpacerHeight = 20;
constexpr int kLeadingGap = 6;
constexpr int kLogoGap = 5;
constexpr int kMenuStretchWidth = 50;
constexpr int kBlockGap = 5;

// The order in which the menus enter the menu bar: the key-6 menu first.
constexpr int kMenuOrder[] = {6, 1, 2, 3, 4, 5};

QWidget* part(const QMap<int, QWidget*>& parts, int key)
{
    return parts.value(key, nullptr);
}

Glimmet::CHBoxLayout* makeTitleLayout(QWidget* title)
{
    auto* layout = new Glimmet::CHBoxLayout(title);
    layout->setContentsMargins(kTitleLeftMargin, 0, kTitleRightMargin, 0);
    layout->setSpacing(0);
    return layout;
}

void addLogo(Glimmet::CHBoxLayout* layout, QWidget* logo)
{
    if (logo)
        layout->AddItem(new Glimmet::CWidgetItem(logo, Qt::AlignLeft), kLogoStretch);
}

} // namespace

CDefaultClientTitleAPI::CDefaultClientTitleAPI()
    : m_pMenuBar(new Glimmet::CMenuBar(nullptr))
{
    m_pMenuBar->setMinimumWidth(kMenuBarMinimumWidth);
}

void CDefaultClientTitleAPI::setMenus(const QMap<int, QMenu*>& menus)
{
    m_menus.clear();
    for (int key : kMenuOrder) {
        if (!menus.contains(key))
            continue;
        QMenu* menu = menus.value(key);
        if (!menu)
            continue;
        if (m_pMenuBar)
            m_pMenuBar->addMenu(menu);
        m_menus.insert(key, menu);
    }
}

void CDefaultClientTitleAPI::showMenus(const QList<int>& keys)
{
    if (!m_pMenuBar)
        return;
    m_pMenuBar->clear();
    for (int key : keys) {
        if (QMenu* menu = m_menus.value(key, nullptr))
            m_pMenuBar->addMenu(menu);
    }
}

void CDefaultClientTitleAPI::layoutMainTitle(QWidget* title, const QMap<int, QWidget*>& parts)
{
    if (!title)
        return;
    Glimmet::CHBoxLayout* layout = makeTitleLayout(title);
    layout->addSpacerItem(new QSpacerItem(kLeadingGap, kSpacerHeight, QSizePolicy::Fixed, QSizePolicy::Preferred));
    addLogo(layout, part(parts, kPartLogo));
    layout->addSpacerItem(new QSpacerItem(kLogoGap, kSpacerHeight, QSizePolicy::Fixed, QSizePolicy::Preferred));
    layout->addSpacerItem(
        new QSpacerItem(kMenuStretchWidth, kSpacerHeight, QSizePolicy::Expanding, QSizePolicy::Preferred));
    if (m_pMenuBar)
        layout->addWidget(m_pMenuBar);
    layout->addSpacerItem(
        new QSpacerItem(kMenuStretchWidth, kSpacerHeight, QSizePolicy::Expanding, QSizePolicy::Preferred));
    for (int key : {kPartSystemMenu, kPartExtra}) {
        if (QWidget* block = part(parts, key)) {
            layout->addWidget(block);
            layout->addSpacerItem(new QSpacerItem(kBlockGap, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
        }
    }
    if (QWidget* buttons = part(parts, kPartButtons))
        layout->addWidget(buttons);
}

void CDefaultClientTitleAPI::layoutAuxiliaryTitle(QWidget* title, const QMap<int, QWidget*>& parts)
{
    if (!title)
        return;
    Glimmet::CHBoxLayout* layout = makeTitleLayout(title);
    addLogo(layout, part(parts, kPartLogo));
    if (QWidget* buttons = part(parts, kPartButtons)) {
        layout->addSpacerItem(new QSpacerItem(kBlockGap, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
        layout->addWidget(buttons);
    }
}

} // namespace clientframework
