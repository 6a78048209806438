/*
 * Carries out GDI-style drawing calls on a QPainter. Made handles are plain addresses, registered
 * in process-wide sets and looked up there before being read, so a deleted or foreign handle makes
 * the call fail. A CGdiContext registers its context for its lifetime; within it, a selected pen
 * goes to the painter at once, while brush, font, text colour and background mode stay in the
 * context until a shape or text needs them. One mutex guards the sets, and drawing runs outside
 * it.
 */
#include "platform/os/Gdi.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

// A drawing object: a stock one lives for the process, a made one until
// DeleteObject. Its kind decides which slot of a context it takes.
struct HGDIOBJ__ {
    enum Kind { Pen, Brush, Font };
    Kind kind = Pen;
    QPen pen;
    QBrush brush;
    QFont font;
    bool stock = false;
};

// A null pen, brush or font handle stands for the default object: SelectObject then reports the
// black pen, white brush or system font as the previous one.
struct HDC__ {
    QPainter* painter = nullptr;
    QPoint position;
    HGDIOBJ pen = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ font = nullptr;
    // Copies of the selected brush and font: they outlive a deleted handle
    // as the painter's pen does.
    QBrush brushValue { QColor(255, 255, 255) };
    QFont fontValue;
    bool hasFont = false;
    COLORREF textColour = RGB(0, 0, 0);
    int bkMode = OPAQUE;
};

namespace {

std::mutex g_mutex; // guards g_objects and g_contexts
std::unordered_set<HGDIOBJ> g_objects; // made, not deleted
std::unordered_set<HDC> g_contexts; // live contexts

// Takes g_mutex, which is not recursive, so callers must not hold it. The lock ends with the
// lookup; the context must outlive the call that asked.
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

HGDIOBJ__* MakeStockPen(const QPen& pen)
{
    auto* object = new HGDIOBJ__;
    object->kind = HGDIOBJ__::Pen;
    object->pen = pen;
    object->stock = true;
    return object;
}

HGDIOBJ__* MakeStockBrush(const QBrush& brush)
{
    auto* object = new HGDIOBJ__;
    object->kind = HGDIOBJ__::Brush;
    object->brush = brush;
    object->stock = true;
    return object;
}

HGDIOBJ__* Stock(int which)
{
    // Made once and never freed, so that handles stay valid at exit.
    static HGDIOBJ__* const white = MakeStockPen(QPen(QColor(255, 255, 255), 1));
    static HGDIOBJ__* const black = MakeStockPen(QPen(QColor(0, 0, 0), 1));
    static HGDIOBJ__* const none = MakeStockPen(QPen(Qt::NoPen));
    static HGDIOBJ__* const whiteBrush = MakeStockBrush(QBrush(QColor(255, 255, 255)));
    static HGDIOBJ__* const blackBrush = MakeStockBrush(QBrush(QColor(0, 0, 0)));
    static HGDIOBJ__* const noBrush = MakeStockBrush(QBrush(Qt::NoBrush));
    // Its QFont stays at the default and is not drawn with: selecting a stock font clears hasFont,
    // and the painter's own font is used.
    static HGDIOBJ__* const systemFont = [] {
        auto* object = new HGDIOBJ__;
        object->kind = HGDIOBJ__::Font;
        object->stock = true;
        return object;
    }();
    switch (which) {
    case WHITE_PEN:
        return white;
    case BLACK_PEN:
        return black;
    case NULL_PEN:
        return none;
    case WHITE_BRUSH:
        return whiteBrush;
    case BLACK_BRUSH:
        return blackBrush;
    case NULL_BRUSH:
        return noBrush;
    case SYSTEM_FONT:
        return systemFont;
    default:
        return nullptr;
    }
}

bool IsStock(HGDIOBJ object)
{
    if (!object) {
        return false;
    }
    for (int which : { WHITE_PEN, BLACK_PEN, NULL_PEN, WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, SYSTEM_FONT }) {
        if (object == Stock(which)) {
            return true;
        }
    }
    return false;
}

// Looked up by address only: a deleted handle is never read.
bool IsObject(HGDIOBJ object)
{
    if (IsStock(object)) {
        return true;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    return object && g_objects.count(object) != 0;
}

HGDIOBJ Register(HGDIOBJ__* object)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_objects.insert(object);
    return object;
}

QString Text(const wchar_t* text, int count)
{
    // A negative count must stop here, since fromWCharArray would take -1 as "up to the
    // terminator".
    if (!text || count <= 0) {
        return QString();
    }
    return QString::fromWCharArray(text, count);
}

QFont ContextFont(HDC dc)
{
    return dc->hasFont ? dc->fontValue : dc->painter->font();
}

} // namespace

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto* pen = new HGDIOBJ__;
    pen->kind = HGDIOBJ__::Pen;
    // A width of 0 would give Qt's cosmetic pen, which ignores scaling, so the least width is 1.
    pen->pen = QPen(QtColor(color), width < 1 ? 1 : width, QtStyle(style));
    return Register(pen);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* brush = new HGDIOBJ__;
    brush->kind = HGDIOBJ__::Brush;
    brush->brush = QBrush(QtColor(color));
    return Register(brush);
}

HFONT CreateFontW(int height, int width, int /*escapement*/, int /*orientation*/, int weight, unsigned italic,
    unsigned underline, unsigned strikeOut, unsigned /*charSet*/, unsigned /*outPrecision*/,
    unsigned /*clipPrecision*/, unsigned /*quality*/, unsigned /*pitchAndFamily*/, const wchar_t* face)
{
    auto* font = new HGDIOBJ__;
    font->kind = HGDIOBJ__::Font;
    QFont qfont;
    if (face && *face) {
        // An unknown face is replaced by the font configuration's choice.
        qfont.setFamily(QString::fromWCharArray(face));
    }
    // Qt needs a positive pixel size: -16 gives 16, and 0 gives 12.
    qfont.setPixelSize(std::max(1, std::abs(height == 0 ? 12 : height)));
    if (weight > 0) {
        // Windows weights run 100-900, Qt's 0-99 with 50 normal and 75 bold.
        qfont.setWeight(std::min(99, std::max(0, weight * 50 / 400)));
    }
    qfont.setItalic(italic != 0);
    qfont.setUnderline(underline != 0);
    qfont.setStrikeOut(strikeOut != 0);
    if (width != 0) {
        // Measured after size, weight and style are set, because they can change the natural
        // width. A wanted width of 10 over a natural 8 gives a stretch of 125 percent.
        const int natural = QFontMetrics(qfont).averageCharWidth();
        if (natural > 0) {
            qfont.setStretch(std::min(4000, std::max(1, std::abs(width) * 100 / natural)));
        }
    }
    font->font = qfont;
    return Register(font);
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    // Both handles are checked before object->kind is read; on failure the selection stays as it
    // was.
    if (!IsContext(dc) || !IsObject(object)) {
        return nullptr;
    }
    HGDIOBJ previous = nullptr;
    switch (object->kind) {
    case HGDIOBJ__::Pen:
        previous = dc->pen ? dc->pen : GetStockObject(BLACK_PEN);
        dc->pen = object;
        // The painter keeps its own copy of the pen, so lines need no further set-up and deleting
        // the handle does not change them.
        dc->painter->setPen(object->pen);
        break;
    case HGDIOBJ__::Brush:
        previous = dc->brush ? dc->brush : GetStockObject(WHITE_BRUSH);
        dc->brush = object;
        dc->brushValue = object->brush;
        break;
    case HGDIOBJ__::Font:
        previous = dc->font ? dc->font : GetStockObject(SYSTEM_FONT);
        dc->font = object;
        dc->hasFont = !object->stock;
        dc->fontValue = object->font;
        break;
    }
    return previous;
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

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom)
{
    if (!IsContext(dc)) {
        return 0;
    }
    const int l = std::min(left, right);
    const int r = std::max(left, right);
    const int t = std::min(top, bottom);
    const int b = std::max(top, bottom);
    // An empty rectangle draws nothing yet counts as success.
    if (r - l < 1 || b - t < 1) {
        return 1;
    }
    // The brush is set between save and restore, so the painter's own brush returns afterwards.
    dc->painter->save();
    dc->painter->setBrush(dc->brushValue);
    // One less each way, because Qt's outline reaches one pixel past the given size: 0 to 10 gives
    // a width of 9, and a one-pixel pen marks columns 0 to 9.
    dc->painter->drawEllipse(QRect(l, t, r - l - 1, b - t - 1));
    dc->painter->restore();
    return 1;
}

COLORREF SetTextColor(HDC dc, COLORREF color)
{
    if (!IsContext(dc)) {
        return 0xFFFFFFFFU; // CLR_INVALID
    }
    const COLORREF previous = dc->textColour;
    dc->textColour = color;
    return previous;
}

int SetBkMode(HDC dc, int mode)
{
    // 0 can mean failure because the valid modes are 1 and 2; an unknown mode leaves the current
    // one.
    if (!IsContext(dc) || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    const int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

BOOL TextOutW(HDC dc, int x, int y, const wchar_t* text, int count)
{
    if (!IsContext(dc) || (count > 0 && !text)) {
        return 0;
    }
    const QString string = Text(text, count);
    if (string.isEmpty()) {
        return 1;
    }
    QPainter* painter = dc->painter;
    const QFont font = ContextFont(dc);
    const QFontMetrics metrics(font);
    const QRect cell(x, y, metrics.horizontalAdvance(string), metrics.height());
    // The text colour replaces the painter's pen below; restore brings back the pen that LineTo
    // and Ellipse draw with.
    painter->save();
    painter->setFont(font);
    if (dc->bkMode == OPAQUE) {
        painter->fillRect(cell, QColor(255, 255, 255));
    }
    painter->setPen(QtColor(dc->textColour));
    // drawText places the baseline, so the ascent is added to make y the top of the cell.
    painter->drawText(QPoint(x, y + metrics.ascent()), string);
    painter->restore();
    return 1;
}

BOOL GetTextExtentPoint32W(HDC dc, const wchar_t* text, int count, SIZE* size)
{
    if (!IsContext(dc) || !size || (count > 0 && !text)) {
        return 0;
    }
    const QFontMetrics metrics(ContextFont(dc));
    size->cx = metrics.horizontalAdvance(Text(text, count));
    size->cy = metrics.height();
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
        // The erase decides who frees the object: of two threads deleting one handle, the later
        // finds no entry and returns 0 without touching the memory.
        if (g_objects.erase(object) == 0) {
            return 0;
        }
        // A context that still has it selected keeps its copy (the
        // painter's pen, the context's brush and font), so only the handle
        // goes.
        for (HDC dc : g_contexts) {
            if (dc->pen == object) {
                dc->pen = nullptr;
            }
            if (dc->brush == object) {
                dc->brush = nullptr;
            }
            if (dc->font == object) {
                dc->font = nullptr;
            }
        }
    }
    delete object;
    return 1;
}

namespace os {

// With a null painter the context is not registered, so drawing calls on it fail at the IsContext
// check before the painter is used. The black pen is set to match the default that SelectObject
// reports.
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
        // Unregistered before it is freed, so DeleteObject, which walks g_contexts under the same
        // lock, cannot meet a dead context.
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
    // The handles can be read here because DeleteObject frees an object only after erasing it
    // under this lock.
    return static_cast<int>(
        std::count_if(g_objects.begin(), g_objects.end(), [](HGDIOBJ o) { return o->kind == HGDIOBJ__::Pen; }));
}

int LiveObjectCountForTesting()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(g_objects.size());
}

} // namespace os
