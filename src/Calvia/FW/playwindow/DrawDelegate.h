#pragma once

#include <QObject>
#include <QVector>

#include "platform/Sirrow/Types.h"
#include "platform/os/Gdi.h"
// Declares the metatype of QVector<Sirrow::Sharp> that the signals carry.
#include "src/Calvia/FW/playwindow/LiveViewController.h"

class QWidget;

namespace OrvoPlayWindow {

// Something drawn over a display window's video that also reads the
// window's mouse: the display window keeps these by kind, starts and stops
// them and routes their signals; the playback library calls Draw through
// DrawDelegateCallback while it draws.
class CAbstractDrawDelegate : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAbstractDrawDelegate)

public:
    explicit CAbstractDrawDelegate(QObject* parent = nullptr);
    ~CAbstractDrawDelegate() override = default;

public slots:
    virtual int GetDrawType() = 0;
    virtual bool Start(QWidget* widget) = 0;
    virtual void Stop() = 0;
    virtual bool IsStarted() = 0;
    virtual void AfterStart() = 0;
    virtual void Reset() = 0;
    virtual void Draw(long port, HDC dc) = 0;

signals:
    // The shapes to draw over the video; an empty list erases them.
    void SignalDrawDigitalZoom(QVector<Sirrow::Sharp> vsSharp);
    void SignalDrawDigitalZoomEnd();
};

// The playback library's draw callback: `user` is the delegate to draw.
void DrawDelegateCallback(long port, HDC dc, void* user);

} // namespace OrvoPlayWindow
