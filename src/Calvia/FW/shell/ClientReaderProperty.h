#pragma once

// One window of the view restore file as it was read at start.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

namespace clientframework {

class CClientReaderProperty final {
public:
    int m_iScreen = -1;
    int m_iX = -1;
    int m_iY = -1;
    int m_iWidth = 0;
    int m_iHeight = 0;
    bool m_bFullScreen = true;
    // (frame name, frame parameter) in tab order.
    QList<QPair<QString, QString>> m_listFrames;
    int m_iCurrentIndex = -1;
    int m_iWindowType = 0;
};

} // namespace clientframework
