#pragma once

// The built-in title layout: logo block on the left, the menu bar in the
// middle between two stretches, system menu and window buttons on the right.

#include <QtCore/QPointer>

#include "platform/Glimmet/MenuBar.h"
#include "src/Calvia/FW/shell/IClientTitleAPI.h"

namespace clientframework {

class CDefaultClientTitleAPI final : public IClientTitleAPI {
public:
    CDefaultClientTitleAPI();
    // Frees only the menu map: the menu bar belongs to the title widget it
    // was laid into, the menus to their callers.
    ~CDefaultClientTitleAPI() override = default;
    CDefaultClientTitleAPI(const CDefaultClientTitleAPI&) = delete;
    CDefaultClientTitleAPI& operator=(const CDefaultClientTitleAPI&) = delete;

    // Forgets the stored menus and adds those given, keys 6, 1, 2, 3, 4, 5 in
    // this order, to the menu bar (which is not cleared); null menus are
    // skipped.
    void setMenus(const QMap<int, QMenu*>& menus) override;
    // Clears the menu bar and adds the stored menus of `keys` in list order.
    void showMenus(const QList<int>& keys) override;
    void layoutMainTitle(QWidget* title, const QMap<int, QWidget*>& parts) override;
    void layoutAuxiliaryTitle(QWidget* title, const QMap<int, QWidget*>& parts) override;

    // Null once the title widget holding it is gone.
    Glimmet::CMenuBar* menuBar() const { return m_pMenuBar; }
    QMap<int, QMenu*> menus() const { return m_menus; }

private:
    QPointer<Glimmet::CMenuBar> m_pMenuBar;
    QMap<int, QMenu*> m_menus;
};

} // namespace clientframework
