#pragma once

#include <QFrame>
#include <QPointer>

namespace OrvoPlayWindow {

// The frame drawn around the selected tile ("m_pSelectBoderWnd"; its look
// comes from the style sheet). It takes the geometry of the widget it is
// attached to, grown by one pixel on every side, and follows its resizes
// (not its moves).
class CSelectBoderWnd final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSelectBoderWnd)

public:
    explicit CSelectBoderWnd(QWidget* parent = nullptr);
    ~CSelectBoderWnd() override;

    // Moves onto `widget` and follows it; ignored for null.
    void AttachTo(QWidget* widget);
    QWidget* GetAttached() const { return m_pAttached.data(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FollowAttached();

    QPointer<QWidget> m_pAttached;
};

} // namespace OrvoPlayWindow
