#include "platform/os/Gdi.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_set>

#include <QColor>
#include <QPainter>
#include <QPen>

// A pen: a stock one lives for the process, a made one until DeleteObject.
struct HGDIOBJ__ {
    QPen pen;
    bool stock = false;
};

struct HDC__ {
    QPainter* painter = nullptr;
    QPoint position;
    HGDIOBJ selected = nullptr;
};

namespace {

std::mutex g_mutex; // guards g_pens and g_contexts
std::unordered_set<HGDIOBJ> g_pens; // made, not deleted
std::unordered_set<HDC> g_contexts; // live contexts

bool IsContext(HDC dc)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return dc && g_contexts.count(dc) != 0;
}

Qt::PenStyle QtStyle(int style)
{
    switch (style) {
    case PS_DASH:
        return Qt::DashLine;
    case PS_DOT:
        return Qt::DotLine;
    case PS_DASHDOT:
        return Qt::DashDotLine;
    case PS_DASHDOTDOT:
        return Qt::DashDotDotLine;
    case PS_NULL:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

QColor QtColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

HGDIOBJ__* Stock(int which)
{
    static HGDIOBJ__ white { QPen(QColor(255, 255, 255), 1), true };
    static HGDIOBJ__ black { QPen(QColor(0, 0, 0), 1), true };
    static HGDIOBJ__ none { QPen(Qt::NoPen), true };
    switch (which) {
    case WHITE_PEN:
        return &white;
    case BLACK_PEN:
        return &black;
    case NULL_PEN:
        return &none;
    default:
        return nullptr;
    }
}

bool IsStock(HGDIOBJ object)
{
    return object && (object == Stock(WHITE_PEN) || object == Stock(BLACK_PEN) || object == Stock(NULL_PEN));
}

// Looked up by address only: a deleted handle is never read.
bool IsPen(HGDIOBJ object)
{
    if (IsStock(object)) {
        return true;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    return object && g_pens.count(object) != 0;
}

} // namespace

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto* pen = new HGDIOBJ__;
    pen->pen = QPen(QtColor(color), width < 1 ? 1 : width, QtStyle(style));
    std::lock_guard<std::mutex> lock(g_mutex);
    g_pens.insert(pen);
    return pen;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!IsContext(dc) || !IsPen(object)) {
        return nullptr;
    }
    HGDIOBJ previous = dc->selected;
    dc->selected = object;
    dc->painter->setPen(object->pen);
    return previous ? previous : GetStockObject(BLACK_PEN);
}

HGDIOBJ GetStockObject(int which)
{
    return Stock(which);
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    if (!IsContext(dc)) {
        return 0;
    }
    if (previous) {
        previous->x = dc->position.x();
        previous->y = dc->position.y();
    }
    dc->position = QPoint(x, y);
    return 1;
}

BOOL LineTo(HDC dc, int x, int y)
{
    if (!IsContext(dc)) {
        return 0;
    }
    const QPoint to(x, y);
    dc->painter->drawLine(dc->position, to);
    dc->position = to;
    return 1;
}

BOOL DeleteObject(HGDIOBJ object)
{
    if (!object) {
        return 0;
    }
    if (IsStock(object)) {
        return 1;
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_pens.erase(object) == 0) {
            return 0;
        }
        // A context that still has it selected falls back to its painter's
        // copy of the pen (QPainter keeps its own), so only the handle goes.
        for (HDC dc : g_contexts) {
            if (dc->selected == object) {
                dc->selected = nullptr;
            }
        }
    }
    delete object;
    return 1;
}

namespace os {

CGdiContext::CGdiContext(QPainter* painter)
    : m_dc(new HDC__)
{
    m_dc->painter = painter;
    if (painter) {
        painter->save();
        painter->setPen(Stock(BLACK_PEN)->pen);
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    if (painter) {
        g_contexts.insert(m_dc);
    }
}

CGdiContext::~CGdiContext()
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_contexts.erase(m_dc);
    }
    if (m_dc->painter) {
        m_dc->painter->restore();
    }
    delete m_dc;
}

HDC CGdiContext::dc()
{
    return m_dc;
}

int LivePenCountForTesting()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(g_pens.size());
}

} // namespace os
