#include "src/Calvia/FW/playwindow/VideoSurface.h"

#include <QPainter>

namespace OrvoPlayWindow {

CVideoSurface::CVideoSurface(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("m_pLiveViewWindow"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMouseTracking(true);
}

CVideoSurface::~CVideoSurface() = default;

void CVideoSurface::ShowFrame(const QImage& frame)
{
    // The same picture again (a stream repeats a still one) needs no paint.
    if (!m_frame.isNull() && frame.cacheKey() == m_frame.cacheKey()) {
        return;
    }
    m_frame = frame;
    update();
}

void CVideoSurface::ClearFrame()
{
    m_frame = QImage();
    m_scaled = QImage();
    m_scaledKey = 0;
    update();
}

void CVideoSurface::paintEvent(QPaintEvent* event)
{
    if (m_frame.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    // Scaled once per picture and size, not at every paint.
    if (m_scaledKey != m_frame.cacheKey() || m_scaled.size() != size()) {
        m_scaled = m_frame.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledKey = m_frame.cacheKey();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_scaled);
}

} // namespace OrvoPlayWindow
