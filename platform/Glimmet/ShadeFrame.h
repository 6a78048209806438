#pragma once

// A dimming layer over its parent (or over the geometry it is given), shown
// under a panel or a wait dialog so that the rest of the window looks
// inactive and takes no clicks.

#include <QtWidgets/QFrame>

namespace Glimmet {

class CShadeFrame final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CShadeFrame)

public:
    explicit CShadeFrame(QWidget* parent = nullptr);
    ~CShadeFrame() override;

    // Covers the parent's whole area (when it has one), raises and shows
    // the layer; hideShade hides it.
    void showShade();
    void hideShade();
    bool IsShadeShown() const { return isVisible(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace Glimmet
