#pragma once

// A tool button that can be dragged: pressed and moved further than the
// platform's drag distance, it starts a drag whose mime data carries the
// button's drag properties as dynamic properties (for a division button
// "iSplitType") and its icon as the drag picture. A drag that ends anywhere
// but on the button's parent widget (dropped elsewhere, refused, cancelled)
// counts as dragged out. A press and release without moving is a click.
// Skin selector Glimmet--CDragableToolButton.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPoint>
#include <QtCore/QVariant>
#include <QtWidgets/QToolButton>

class QMimeData;

namespace Glimmet {

class CDragableToolButton : public QToolButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDragableToolButton)

public:
    explicit CDragableToolButton(QWidget* parent = nullptr);
    ~CDragableToolButton() override = default;

    // Sets (or replaces) one dynamic property of the drag's mime data.
    void SetDragProperty(const QByteArray& name, const QVariant& value);
    // The value a drag carries under `name`; invalid when none is set.
    QVariant GetDragProperty(const QByteArray& name) const;

    // False stops the button from starting drags (it still clicks). True at start.
    void SetDragEnabled(bool bEnabled) { m_bDragEnabled = bEnabled; }
    bool IsDragEnabled() const { return m_bDragEnabled; }

    // The mime data a drag of this button carries (owned by the caller).
    QMimeData* CreateMimeData() const;

Q_SIGNALS:
    // A drag of this button starts, before it runs.
    void signalDragBegin();
    // The drag ended; `action` is what the target did (IgnoreAction when nothing took it).
    void signalDragEnd(Qt::DropAction action);
    // The drag ended off the button's parent widget.
    void signalDragout();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Runs the drag; the button may be deleted by a receiver of its signals.
    void runDrag();

    QList<QPair<QByteArray, QVariant>> m_dragProperties;
    QPoint m_pressPos;
    bool m_bPressed = false;
    bool m_bDragEnabled = true;
};

} // namespace Glimmet
