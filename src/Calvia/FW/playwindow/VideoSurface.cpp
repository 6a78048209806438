#include "src/Calvia/FW/playwindow/VideoSurface.h"

#include <QPainter>

namespace OrvoPlayWindow {

CVideoSurface::CVideoSurface(QWidget* parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("m_pLiveViewWindow"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMouseTracking(true);
}

CVideoSurface::~CVideoSurface() = default;

void CVideoSurface::ShowFrame(const QImage& frame)
{
    m_frame = frame;
    update();
}

void CVideoSurface::ClearFrame()
{
    m_frame = QImage();
    update();
}

void CVideoSurface::paintEvent(QPaintEvent* event)
{
    if (m_frame.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_frame);
}

} // namespace OrvoPlayWindow
