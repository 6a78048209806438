#pragma once

#include <cstdint>

#include <mutex>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QVector>

#include "platform/Sirrow/Types.h"
#include "platform/os/Gdi.h"
// Declares the metatype of QVector<Sirrow::TempPolygon> that the signal
// carries.
#include "src/Calvia/FW/playwindow/LiveViewController.h"
#include "src/Calvia/FW/temperature/rules/TempRuleInfo.h"

class QWidget;

namespace OrvoPlayWindow {

// One rule as the painter draws it: copied on the stack for every drawing
// pass, points as fractions of the surface, those past the count zero.
struct TempRuleShape {
    bool bSelected = false;
    bool bClosed = false;
    std::int32_t iPointNum = 0;
    float points[kTempRuleMaxPoints][2] = {};
};

// Draws one rule with the pen selected in the device context: a point as a
// square with four arms, a line, or a polyline closed when the rule is;
// selected rules get handles. Holds no state.
class CTempRulePainter final {
public:
    void DrawTempRuleShape(HDC dc, const TempRuleShape& shape, int width, int height) const;
};

// The measurement rules of one tile, drawn and edited over its video while
// the rule editor is open. Mouse events of the watched widget create,
// select, move, resize and delete rules by the draw mode; every change hands
// all rules as pixel polygons to the tile's controller (SignalDrawTempPolygon)
// and the preview's draw thread paints them through DrawRules. The rule map
// and the surface rectangle are guarded by one non-recursive mutex: the GUI
// thread takes it for every change, the drawing pass for its whole length.
class CTempConfigDelegate final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTempConfigDelegate)

public:
    // Draw modes.
    enum DrawMode : int {
        DRAW_SELECT = 0,
        DRAW_POINT = 1,
        DRAW_LINE = 2,
        DRAW_RECTANGLE = 3,
        DRAW_POLYGON = 4,
        DRAW_DELETE = 5,
    };

    explicit CTempConfigDelegate(QObject* parent = nullptr);
    ~CTempConfigDelegate() override;

    // Watches the widget's mouse and takes its size as the surface; false for
    // null.
    bool StartEdit(QWidget* widget);
    // Removes every rule (publishing an empty list) and stops watching.
    void StopEdit();
    void ClearRules();
    void SetRules(const TempRuleInfoMap& rules);
    void GetRules(TempRuleInfoMap& rules) const;
    // Selects only that rule (none for an unknown id); the next drawing pass
    // shows it, nothing is published.
    void SelectRule(int ruleId);
    void SetDrawType(int drawType);
    int GetDrawType() const { return m_iDrawType; }
    // The rectangle fractions are measured against; null when not editing.
    QRect GetSurfaceRect() const;

    // One drawing pass over the device context (any thread).
    void DrawRules(HDC dc);
    // The preview's draw callback: `user` is the layer.
    static void DrawCallback(long port, HDC dc, void* user);

    // The rule under the position (fractions), lowest id first, which
    // becomes the only selected one; 0 for none. The caller holds no lock.
    int HitTestRule(const QPointF& position);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void SignalSelectDraw(int iID);
    void SignalDeleteDraw(int iID);
    void SignalDrawTempPolygon(QVector<Sirrow::TempPolygon> vsTempPolygon);

private:
    // Hands every rule to the controller in pixels of the surface.
    void PublishPolygons();
    // What a handler reports once the mutex is released: signals are never
    // emitted under it, since their receivers read the rules back.
    struct Outcome {
        QVector<int> selected;
        int deleted = 0;
        bool publish = false;
    };
    void Finish(const Outcome& outcome);

    // The mouse handlers, each under the mutex.
    void OnPress(const QPointF& position, Qt::MouseButtons buttons, Outcome& outcome);
    void OnMove(const QPointF& position, Outcome& outcome);
    void OnRelease(Outcome& outcome);
    void OnDoubleClick(Outcome& outcome);
    // Ends the current polygon as closed, reporting its id.
    void CloseCurrentPolygon(Outcome& outcome);
    // Creates a rule of the shape at the press point under the first free
    // id; false when none is free.
    bool CreateRule(int shapeType);
    void SetLineOrRectangle(TempRuleInfo& rule) const;
    void DragCurrentRule(TempRuleInfo& rule);
    int HitTestLocked(const QPointF& position);
    void ClearSelectionLocked();

    mutable std::mutex m_mutex; // std::mutex: its ordering is visible to the thread checker
    bool m_bPressed = false;
    bool m_bDragged = false;
    QPointer<QWidget> m_pWidget;
    QRect m_rcSurface;
    CTempRulePainter* m_pPainter = nullptr;
    int m_iDrawType = DRAW_SELECT;
    TempRuleInfoMap m_mapRules;
    HPEN m_hPen = nullptr;
    QPointF m_ptPress;
    QPointF m_ptLastDrag;
    QPointF m_ptCurrent;
    int m_iCurrentRule = 0;
};

} // namespace OrvoPlayWindow
