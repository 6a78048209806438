#pragma once

// One area of the PTZ direction disc (a section or a ring) with its state
// and the colours of each state. The holder never shows (it is 0 by 0): it
// exists so that the skin's style sheet reaches the area by object name and
// sets its colours through the properties below.

#include <QtGui/QColor>
#include <QtGui/QPainterPath>
#include <QtWidgets/QWidget>

class CPathWithStatus final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPathWithStatus)
    Q_PROPERTY(QColor m_colorNormal MEMBER m_colorNormal)
    Q_PROPERTY(QColor m_colorHover MEMBER m_colorHover)
    Q_PROPERTY(QColor m_colorPress MEMBER m_colorPress)
    Q_PROPERTY(QColor m_colorCheck MEMBER m_colorCheck)
    Q_PROPERTY(QColor m_colorDisable MEMBER m_colorDisable)
    Q_PROPERTY(QColor m_colorForePress MEMBER m_colorForePress)

public:
    enum Status : int {
        StatusNormal = 0,
        StatusHover = 1,
        StatusPress = 2,
        StatusCheck = 3,
        StatusDisable = 4,
    };

    explicit CPathWithStatus(QWidget* parent);
    ~CPathWithStatus() override = default;

    // The colour of the current state; an invalid colour for a state
    // outside 0 to 4.
    QColor currentColor() const;

    QColor m_colorNormal;
    QColor m_colorHover;
    QColor m_colorPress;
    QColor m_colorCheck;
    QColor m_colorDisable;
    // The area, and for a direction section its outer-arc outline.
    QPainterPath m_path;
    QPainterPath m_pathFore;
    // The outline's pen while the section is hovered or pressed.
    QColor m_colorForePress;
    int m_iStatus = StatusNormal;
};
