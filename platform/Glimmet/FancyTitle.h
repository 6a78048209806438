#pragma once

// The toolkit's title-bar base for frameless windows: dragging the title
// moves its window, a double-click (when enabled) maximises or restores it
// as the maximise manager's mode says, and the size state of the window is
// reported by SignalWndSizeStatusChanged. The title's window is its
// independent window; size operations act on it when it is a
// CWidgetSizeFactory.

#include <QtCore/QPoint>
#include <QtWidgets/QFrame>

#include "platform/Glimmet/WidgetSizeFactory.h"

namespace Glimmet {

class CFancyTitle : public QFrame, public CWidgetSizeFactory {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFancyTitle)

public:
    explicit CFancyTitle(QWidget* parent = nullptr);
    ~CFancyTitle() override;

    void SetOpenDoubleClickEnable(bool enable) { m_bDoubleClickEnabled = enable; }
    bool IsOpenDoubleClickEnable() const { return m_bDoubleClickEnabled; }

    // The window's size states (through its own factory when it has one).
    bool IsWindowMaximized() const;
    bool IsWindowFullScreen() const;

signals:
    // A left-button press on the title.
    void SignalClicked();
    // The window was maximised, made full screen or restored.
    void SignalWndSizeStatusChanged();

public slots:
    // Does what a double-click on the title does, also when double-click
    // handling is off (a maximise button).
    void OnImitateDoubleClick();

protected:
    QWidget* SizeTargetWidget() const override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void watchWindow();

    bool m_bDoubleClickEnabled = false;
    bool m_bDragging = false;
    QPoint m_dragOffset;
    QWidget* m_pWatchedWindow = nullptr;
};

} // namespace Glimmet
