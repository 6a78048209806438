#pragma once

#include <QImage>
#include <QLabel>

#include "platform/Lantor/BasePreview.h"

namespace OrvoPlayWindow {

// The video surface of a tile ("m_pLiveViewWindow"): paints the last frame
// of its preview over its whole area.
class CVideoSurface final : public QLabel, public Lantor::IFrameSurface {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CVideoSurface)

public:
    explicit CVideoSurface(QWidget* parent = nullptr);
    ~CVideoSurface() override;

    void ShowFrame(const QImage& frame) override;
    // Forgets the frame shown (an empty surface).
    void ClearFrame();
    const QImage& GetFrame() const { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
    QImage m_scaled; // m_frame at the surface's size
    qint64 m_scaledKey = 0;
};

} // namespace OrvoPlayWindow
