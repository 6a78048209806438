/*
 * Picks the state colour from m_iStatus on each call and caches nothing, so a changed status or
 * restyled colour takes effect at the next read.
 */
#include "src/Calvia/FW/ptz/PathWithStatus.h"

CPathWithStatus::CPathWithStatus(QWidget* parent) : QWidget(parent)
{
    setFixedSize(0, 0);
}

QColor CPathWithStatus::currentColor() const
{
    switch (m_iStatus) {
    case StatusNormal:
        return m_colorNormal;
    case StatusHover:
        return m_colorHover;
    case StatusPress:
        return m_colorPress;
    case StatusCheck:
        return m_colorCheck;
    case StatusDisable:
        return m_colorDisable;
    default:
        return QColor();
    }
}
