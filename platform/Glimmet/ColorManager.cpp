/*
 * Keeps the current skin name behind a mutex and answers colour queries from pairs of dark and
 * light values. The colour methods do not read the stored skin: the caller passes a name, usually
 * obtained from getSkinType(), and pick() chooses one of the pair through IsDarkSkin.
 */
#include "platform/Glimmet/ColorManager.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace Glimmet {

namespace {

const QString& defaultSkin()
{
    static const QString name = QStringLiteral("BlackRedSkin");
    return name;
}

struct SkinState {
    // Guards `skin`: set on the GUI thread at start, read from any thread.
    QMutex mutex;
    QString skin;
};

// Built on first use, and once even with several threads calling, so no order of static
// initialisation matters.
SkinState& skinState()
{
    static SkinState s;
    return s;
}

// The colour texts must be Latin-1; each call builds a new string from the chosen one.
QString pick(const QString& skin, const char* dark, const char* light)
{
    return QString::fromLatin1(CColorManager::IsDarkSkin(skin) ? dark : light);
}

} // namespace

QString getSkinType()
{
    QMutexLocker lock(&skinState().mutex);
    // The returned copy is made before the lock is released, so a later initSkinType cannot change
    // it under the caller.
    return skinState().skin.isEmpty() ? defaultSkin() : skinState().skin;
}

void initSkinType(const QString& skin)
{
    QMutexLocker lock(&skinState().mutex);
    // Trimmed because IsDarkSkin compares exactly: a trailing blank after the default name would
    // select the light set. A name of blanks becomes empty and so means the default skin.
    skinState().skin = skin.trimmed();
}

bool CColorManager::IsDarkSkin(const QString& skin)
{
    // The comparison is case-sensitive. An empty name counts as dark, to agree with getSkinType().
    return skin.isEmpty() || skin == defaultSkin();
}

QString CColorManager::getHomePanelBtnBgColor(const QString& skin) const
{
    return pick(skin, "#C8102E", "#2F8CEB");
}

QString CColorManager::getHomeTabNorTxtColor(const QString& skin) const
{
    return pick(skin, "#B3B3B3", "#4D4D4D");
}

QString CColorManager::getHomeTabHovTxtColor(const QString& skin) const
{
    return pick(skin, "#FFFFFF", "#1A1A1A");
}

QString CColorManager::getHomeTabSelBorderColor(const QString& skin) const
{
    return pick(skin, "#E6283C", "#2F8CEB");
}

QString CColorManager::getModelOnlineColor(const QString& skin) const
{
    return pick(skin, "#E6E6E6", "#333333");
}

QString CColorManager::getModelOfflineColor(const QString& skin) const
{
    return pick(skin, "#808080", "#A6A6A6");
}

QString CColorManager::getAlarmCenterDiskInfoBorder(const QString& skin) const
{
    return pick(skin, "#2E3136", "#D9D9D9");
}

QString CColorManager::getPanelBtnBgColor(const QString& skin, enumEventState state) const
{
    // The maintenance tiles take the normal colour as their hover ground.
    if (state == EVENT_STATE_HOVER)
        return pick(skin, "#3C3F44", "#D3E5FA");
    return pick(skin, "#2E3136", "#E3EEFB");
}

QString CColorManager::getPanelBgColor(const QString& skin, enumEventState state) const
{
    if (state == EVENT_STATE_HOVER)
        return pick(skin, "#33363C", "#E3EEFB");
    return pick(skin, "#25282C", "#FFFFFF");
}

QString CColorManager::getPanelNameTxtColor(const QString& skin, enumEventState state) const
{
    if (state == EVENT_STATE_HOVER)
        return pick(skin, "#FFFFFF", "#2F8CEB");
    return pick(skin, "#E6E6E6", "#1A1A1A");
}

QString CColorManager::getPanelDesTxtColor(const QString& skin, enumEventState state) const
{
    if (state == EVENT_STATE_HOVER)
        return pick(skin, "#B3B3B3", "#4D4D4D");
    return pick(skin, "#9A9EA5", "#808080");
}

QString CColorManager::getACPanelBgColor(const QString& skin) const
{
    return pick(skin, "#25282C", "#F5F6F8");
}

} // namespace Glimmet
