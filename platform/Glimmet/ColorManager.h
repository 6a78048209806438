#pragma once

// Colour names ("#RRGGBB") that custom-drawn controls and item models take
// from the toolkit instead of the style sheet, by skin name. The default
// skin "BlackRedSkin" is dark; every other skin name gets the light set.

#include <QtCore/QString>

#include "platform/Glimmet/UiSingleton.h"

namespace Glimmet {

// The skin the client runs with: set once at start from the client
// settings; "BlackRedSkin" until then, and for an empty name.
QString getSkinType();
void initSkinType(const QString& skin);

class CColorManager final : public CUiSingleton<CColorManager> {
public:
    // The look a state-dependent colour is asked for.
    enum enumEventState {
        EVENT_STATE_NORMAL = 0,
        EVENT_STATE_HOVER = 1,
    };

    // Background of the home-panel button on hover and while the panel shows.
    QString getHomePanelBtnBgColor(const QString& skin) const;
    // Tab text, normal and under the mouse, and the border of a selected tab.
    QString getHomeTabNorTxtColor(const QString& skin) const;
    QString getHomeTabHovTxtColor(const QString& skin) const;
    QString getHomeTabSelBorderColor(const QString& skin) const;
    // Rows of online and offline objects in item models.
    QString getModelOnlineColor(const QString& skin) const;
    QString getModelOfflineColor(const QString& skin) const;
    // Border of an unselected disk tile of the alarm picture storage.
    QString getAlarmCenterDiskInfoBorder(const QString& skin) const;
    // The home page's tiles: a maintenance tile's background (the normal
    // colour is its hover ground), a module tile's background, its name and
    // its description, by state, and the ground of a module tile's picture
    // and texts.
    QString getPanelBtnBgColor(const QString& skin, enumEventState state) const;
    QString getPanelBgColor(const QString& skin, enumEventState state) const;
    QString getPanelNameTxtColor(const QString& skin, enumEventState state) const;
    QString getPanelDesTxtColor(const QString& skin, enumEventState state) const;
    QString getACPanelBgColor(const QString& skin) const;

    static bool IsDarkSkin(const QString& skin);

private:
    friend class CUiSingleton<CColorManager>;
    CColorManager() = default;
    ~CColorManager() override = default;
};

} // namespace Glimmet
