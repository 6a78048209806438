#pragma once

#include <cstdint>

class QPainter;

// The few drawing calls that draw callbacks make on a frame, in the form of
// the Windows graphics interface: a device context with a current pen,
// brush, font, text colour, background mode and position; pens, solid
// brushes and fonts made and deleted by handle; stock objects that are never
// deleted. On Linux a device context wraps a QPainter on the frame; it is
// made by the preview's render thread around each callback (CGdiContext)
// and valid only during it. Every call may run off the GUI thread; a call on
// a null or foreign handle fails (returns 0 or null) and draws nothing.

struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
// A window handle: the surface widget's native id (QWidget::winId).
using HWND = std::uintptr_t;
using COLORREF = std::uint32_t;
using BOOL = int;

struct POINT {
    long x = 0;
    long y = 0;
};

struct SIZE {
    long cx = 0;
    long cy = 0;
};

// 0x00bbggrr, as the Windows macro builds it.
constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

// Pen styles.
enum : int { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
// Stock objects. A context starts with the white brush, the black pen and
// the system font (the painter's own font).
enum : int {
    WHITE_BRUSH = 0,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5,
    WHITE_PEN = 6,
    BLACK_PEN = 7,
    NULL_PEN = 8,
    SYSTEM_FONT = 13,
};
// Background modes of text.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Font weights.
enum : int { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
// A font `height` pixels high (the sign is ignored) whose average character
// is `width` pixels wide (0: the face's own proportion), of the face `face`
// (null or unknown: the system's substitute). Escapement, orientation,
// character set, precisions, quality and pitch are taken and not used.
HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, unsigned italic,
    unsigned underline, unsigned strikeOut, unsigned charSet, unsigned outPrecision, unsigned clipPrecision,
    unsigned quality, unsigned pitchAndFamily, const wchar_t* face);
// Makes the pen, brush or font current in the context; returns the previous
// object of the same kind, or null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetStockObject(int which);
// Moves the current position; the previous one into `previous` when given.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// A line from the current position to (x, y) with the current pen, which
// then becomes the current position.
BOOL LineTo(HDC dc, int x, int y);
// The ellipse inside the rectangle (right and bottom excluded), outlined
// with the current pen and filled with the current brush.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// The text colour of TextOutW; returns the previous one (black at first).
COLORREF SetTextColor(HDC dc, COLORREF color);
// OPAQUE (the first mode) fills the text's cell with white behind the text;
// TRANSPARENT leaves the frame. Returns the previous mode, 0 on failure.
int SetBkMode(HDC dc, int mode);
// `count` characters of `text` with the current font and text colour, the
// top left of the first character's cell at (x, y).
BOOL TextOutW(HDC dc, int x, int y, const wchar_t* text, int count);
// The size `count` characters of `text` take with the current font.
BOOL GetTextExtentPoint32W(HDC dc, const wchar_t* text, int count, SIZE* size);
// The names the Windows headers give the wide forms.
inline HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, unsigned italic,
    unsigned underline, unsigned strikeOut, unsigned charSet, unsigned outPrecision, unsigned clipPrecision,
    unsigned quality, unsigned pitchAndFamily, const wchar_t* face)
{
    return CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
        outPrecision, clipPrecision, quality, pitchAndFamily, face);
}
inline BOOL TextOut(HDC dc, int x, int y, const wchar_t* text, int count) { return TextOutW(dc, x, y, text, count); }
inline BOOL GetTextExtentPoint32(HDC dc, const wchar_t* text, int count, SIZE* size)
{
    return GetTextExtentPoint32W(dc, text, count, size);
}
// Deletes a pen, brush or font made here; stock objects are kept (non-zero
// result). An object still selected into a running context keeps drawing
// until replaced.
BOOL DeleteObject(HGDIOBJ object);

namespace os {

// The device context of one draw callback: wraps the painter on the frame
// for the callback's duration. The painter is not owned.
class CGdiContext final {
public:
    explicit CGdiContext(QPainter* painter);
    ~CGdiContext();
    CGdiContext(const CGdiContext&) = delete;
    CGdiContext& operator=(const CGdiContext&) = delete;

    HDC dc();

private:
    HDC__* m_dc;
};

// Pens made and not yet deleted, in this process (leak checks of tests).
int LivePenCountForTesting();
// Pens, brushes and fonts made and not yet deleted.
int LiveObjectCountForTesting();

} // namespace os
