#pragma once
// What the play-window benchmarks share: the measured time and the tile's
// picture that keeps each frame and draws it on a paint.

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/Lantor/BasePreview.h"

namespace playbench {

// Seconds each side is measured for: ATELON_BENCH_SECONDS, else 10.
inline double Seconds()
{
    const QByteArray text = qgetenv("ATELON_BENCH_SECONDS");
    const double value = text.isEmpty() ? 10.0 : text.toDouble();
    return value > 0 ? value : 10.0;
}

// A tile's picture of half the frame's size: keeps the frame and draws it on
// a paint.
class Surface final : public QWidget, public Lantor::IFrameSurface {
public:
    Surface(int frameWidth, int frameHeight) { resize(frameWidth / 2, frameHeight / 2); }
    void ShowFrame(const QImage& frame) override
    {
        m_frame = frame;
        repaint();
    }
    int m_painted = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(rect(), m_frame);
        ++m_painted;
    }

private:
    QImage m_frame;
};

} // namespace playbench
