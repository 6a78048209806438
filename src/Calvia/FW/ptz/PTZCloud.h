#pragma once

// The PTZ direction disc at the top of the PTZ panel: eight direction
// sections around a centre button. A left press on a direction section and
// the release after it are reported by section number; the centre toggles
// auto rotation (first press reports a press, the next one a release). The
// disc sends no PTZ command itself. Every colour comes from the skin's style
// sheet, through the disc's properties and those of its section holders
// (reached by object name: "section1" to "section8", "sectionCenter",
// "m_xorPath", "m_circle3Path", "m_circle4Path").

#include <memory>

#include <QtCore/QHash>
#include <QtCore/QPoint>
#include <QtCore/QSharedPointer>
#include <QtCore/QVector>
#include <QtGui/QColor>
#include <QtGui/QPainterPath>
#include <QtWidgets/QFrame>

class QGraphicsScene;
class QMouseEvent;
class CPathWithStatus;
class CPTZGraphicsView;

class CPTZCloud final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPTZCloud)
    Q_PROPERTY(QColor m_colorCircle2InnerShadow MEMBER m_colorCircle2InnerShadow)
    Q_PROPERTY(QColor m_colorCircle2OuterShadow MEMBER m_colorCircle2OuterShadow)
    Q_PROPERTY(QColor m_colorCircle3InnerShadow MEMBER m_colorCircle3InnerShadow)
    Q_PROPERTY(QColor m_colorCircle3OuterShadow MEMBER m_colorCircle3OuterShadow)
    Q_PROPERTY(QColor m_colorCuttingLine MEMBER m_colorCuttingLine)

public:
    enum enClickSection : int {
        TopLeft = 1,
        TopMiddle = 2,
        TopRight = 3,
        MiddleLeft = 4,
        Center = 5,
        MiddleRight = 6,
        BottomLeft = 7,
        BottomMiddle = 8,
        BottomRight = 9,
    };

    explicit CPTZCloud(QWidget* parent = nullptr);
    ~CPTZCloud() override;

    // Check state (on) or normal state for one section; an unknown number
    // is ignored. Nothing is repainted.
    void setSectionChecked(int section, bool on);
    // Normal (enabled) or disable state for the listed sections, then a
    // repaint; an empty list changes nothing.
    void setSectionsEnabled(const QVector<int>& sections, bool enabled);

    // The view's mouse events, in viewport coordinates.
    void onViewEnter(QEvent* event);
    void onViewMouseMove(QMouseEvent* event);
    void onViewLeave(QEvent* event);
    void onViewMousePress(QMouseEvent* event);
    void onViewMouseRelease(QMouseEvent* event);

    // The state of a section (CPathWithStatus::Status); -1 for an unknown one.
    int sectionStatusForTesting(int section) const;
    CPTZGraphicsView* viewForTesting() const { return m_pView; }
    QGraphicsScene* sceneForTesting() const { return m_pScene; }

signals:
    // The event is the press or release event, valid only during the emission.
    void signalPressSection(QMouseEvent* event, int section);
    void signalReleaseSection(QMouseEvent* event, int section);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initScene();
    void initPaths();
    void initShadows();
    // The first section (in number order) containing the point, relative to
    // the disc's centre, whose state is not one of those skipped; 0 for none.
    int sectionAt(const QPoint& point, bool skipCheck) const;
    void updateSectionToolTip(const QPoint& point);
    CPathWithStatus* section(int number) const;
    static QPoint centred(const QPoint& viewportPos);

    QColor m_colorCircle2InnerShadow;
    QColor m_colorCircle2OuterShadow;
    QColor m_colorCircle3InnerShadow;
    QColor m_colorCircle3OuterShadow;
    QColor m_colorCuttingLine;

    // The nine sections, 1 to 9; the holders are the disc's children.
    QHash<int, QSharedPointer<CPathWithStatus>> m_mapSections;
    // The outer ring, the circle of radius 27 and the centre circle, owned
    // as the disc's children; the direction ring's holder only lends its
    // path to the paint code.
    CPathWithStatus* m_xorPath = nullptr;
    CPathWithStatus* m_circle3Path = nullptr;
    CPathWithStatus* m_circle4Path = nullptr;
    std::unique_ptr<CPathWithStatus> m_circle2Path;
    QVector<QPainterPath> m_vecCuttingLines;

    int m_iCenterDiameter = 32;
    int m_iCircle3Diameter = 54;
    int m_iCircle2Diameter = 116;
    int m_iDiscDiameter = 136;
    int m_iCuttingWidth = 38;
    QPoint m_pointCenter;

    QGraphicsScene* m_pScene = nullptr;
    CPTZGraphicsView* m_pView = nullptr;
    int m_iHoverSection = -1;
};
