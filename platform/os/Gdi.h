#pragma once

#include <cstdint>

class QPainter;

// The few drawing calls that draw callbacks make on a frame, in the form of
// the Windows graphics interface: a device context with a current pen and
// position, pens made and deleted by handle, stock objects that are never
// deleted. On Linux a device context wraps a QPainter on the frame; it is
// made by the preview's render thread around each callback (CGdiContext)
// and valid only during it. Every call may run off the GUI thread; a call on
// a null or foreign handle fails (returns 0 or null) and draws nothing.

struct HDC__;
using HDC = HDC__*;
struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HGDIOBJ;
// A window handle: the surface widget's native id (QWidget::winId).
using HWND = std::uintptr_t;
using COLORREF = std::uint32_t;
using BOOL = int;

struct POINT {
    long x = 0;
    long y = 0;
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
// Stock objects.
enum : int { WHITE_PEN = 6, BLACK_PEN = 7, NULL_PEN = 8 };

HPEN CreatePen(int style, int width, COLORREF color);
// Makes the pen current in the context; the previous one, or null.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetStockObject(int which);
// Moves the current position; the previous one into `previous` when given.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// A line from the current position to (x, y) with the current pen, which
// then becomes the current position.
BOOL LineTo(HDC dc, int x, int y);
// Deletes a pen made by CreatePen; stock objects are kept (non-zero result).
// A pen still selected into a running context keeps drawing until replaced.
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

} // namespace os
