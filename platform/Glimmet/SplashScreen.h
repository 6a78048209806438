#pragma once

// The start-up picture with a line of progress text.

#include <QtGui/QColor>
#include <QtWidgets/QSplashScreen>

namespace Glimmet {

class CSplashScreen final : public QSplashScreen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSplashScreen)

public:
    explicit CSplashScreen(const QPixmap& pixmap = QPixmap(), Qt::WindowFlags flags = Qt::WindowFlags());
    ~CSplashScreen() override = default;

    // Shows `text` on the picture with the alignment and colour, and paints
    // at once (start-up keeps the event loop busy).
    void SetMessageInfo(const QString& text, int alignment = Qt::AlignHCenter | Qt::AlignBottom,
        const QColor& color = Qt::black);
    QString GetMessageInfo() const { return message(); }
    QColor GetMessageColor() const { return m_color; }
    int GetMessageAlignment() const { return m_alignment; }

private:
    QColor m_color = Qt::black;
    int m_alignment = Qt::AlignLeft;
};

} // namespace Glimmet
