#pragma once

// The tool bar at the bottom of a play window: two groups of widgets, side
// 0 from the left and side 1 at the right, with an extension area between
// them. The owner hands widgets in and out by side and lays them out; the
// bar keeps a pop-up flag (one of its pop-ups is open) that the play window
// reads to keep the bar up while the pointer is away. GUI thread only.

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QHBoxLayout;

namespace Glimmet {

class CPlayWndToolBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPlayWndToolBar)

public:
    enum Side : int { Left = 0, Right = 1 };

    explicit CPlayWndToolBar(QWidget* parent = nullptr);
    ~CPlayWndToolBar() override;

    // Appends the widgets to the side (they become the bar's children);
    // shown after the next LayoutAll.
    void AddWidgets(Side side, const QList<QWidget*>& widgets);
    // Takes the widgets off the side and hides them; they are not destroyed.
    void DeleteWidgets(Side side, const QList<QWidget*>& widgets);
    // Lays out side 0, the extension area and side 1, left to right.
    void LayoutAll();
    QList<QWidget*> GetWidgets(Side side) const;

    // The area between the two sides (where extra controls may go).
    QWidget* GetExtendArea() const { return m_pExtendArea; }
    // Whether the pointer is over the visible extension area.
    bool IsMouseEnterExtend() const;

    bool IsPopup() const { return m_bPopup; }
    void SetPopup(bool popup) { m_bPopup = popup; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A pop-up of the bar closed: the play window may hide the bar again.
    void signalHideToolBar();

private:
    QHBoxLayout* m_pLayout = nullptr;
    QWidget* m_pExtendArea = nullptr;
    QList<QWidget*> m_sides[2];
    bool m_bPopup = false;
};

} // namespace Glimmet
