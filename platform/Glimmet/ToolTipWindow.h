#pragma once

// The floating text window behind CToolTip and CToolTipNormal (one window
// per kind, created on first use). Not part of the toolkit's interface.

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtWidgets/QLabel>

namespace Glimmet {

class CToolTipWindow final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CToolTipWindow)

public:
    CToolTipWindow(const QString& objectName, QWidget* parent);
    ~CToolTipWindow() override = default;

    // Shows `text` with its top-left corner at `globalPos` (kept on the
    // screen) for `milliseconds`; an empty text hides the window.
    void ShowAt(const QPoint& globalPos, const QString& text, int milliseconds);

    // The one window of a kind; recreated when its parent window changed or
    // it was deleted.
    static CToolTipWindow* Get(QPointer<CToolTipWindow>& slot, const QString& objectName, QWidget* parent);

private:
    QTimer m_hideTimer;
};

} // namespace Glimmet
