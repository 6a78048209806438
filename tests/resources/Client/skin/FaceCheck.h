#pragma once

// Reads a window as its user sees it: every visible label, button, tab,
// menu entry and item-view row whose text is wider or taller than the room
// the widget gives it, and every text whose colour stands out less than 3:1 (WCAG contrast
// ratio) from what is painted behind it. Colours are sampled from a grab of
// the whole window, so style sheets, palettes and parents' backgrounds count
// as they are painted.

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QImage>

class QWidget;

namespace facecheck {

// WCAG 2 contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(const QColor& a, const QColor& b);

constexpr double kMinimumContrast = 3.0;

class FaceChecker final {
public:
    // `scene` names the window and state in every fault.
    explicit FaceChecker(const QString& scene)
        : m_scene(scene)
    {
    }

    // Checks `window` and every visible widget in it that belongs to the
    // same top-level window.
    void checkWindow(QWidget* window);

    const QStringList& faults() const { return m_faults; }

private:
    void checkWidget(QWidget* widget);
    void checkLabel(QWidget* widget);
    void checkButton(QWidget* widget);
    void checkTabBar(QWidget* widget);
    void checkItemView(QWidget* widget);
    void checkGraphicsTabs(QWidget* widget);
    void checkMenu(QWidget* widget);

    // Fits `text` of `font` into `room` (word wrapped when `wrap`); records a
    // fault when it does not. Returns the rectangle the text takes, for the
    // contrast check.
    QRect fitText(QWidget* widget, const QString& what, const QString& text, const QFont& font, const QRect& room,
        int alignment, bool wrap);
    // Samples `area` (in `widget` coordinates) of the window's grab.
    void checkContrast(QWidget* widget, const QString& what, const QString& text, const QRect& area);
    void fault(QWidget* widget, const QString& what, const QString& text, const QString& problem);
    QRect visibleArea(QWidget* widget) const;

    QString m_scene;
    QWidget* m_window = nullptr;
    QImage m_grab;
    QStringList m_faults;
};

} // namespace facecheck
