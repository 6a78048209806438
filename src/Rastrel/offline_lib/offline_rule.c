/* Rule geometry (rule to raw-frame pixels) and the object-area calculation. */
#include <math.h>
#include <stdlib.h>

#include "src/Rastrel/offline_lib/offline_internal.h"

/* Appends one pixel; fails instead of writing past the caller's arrays. */
static int emit(OFFLINE_RULE_PIXELS *r, int x, int y, int stride)
{
    if (r->count >= r->capacity) {
        OFFLINE_LOG_ERR("rule covers more pixels than the target holds, capacity=%u.\n", r->capacity);
        return 0;
    }
    /* A byte offset with two bytes per pixel, where stride is the length of a row in bytes. With
       stride 1280 the pixel (10, 2) gives 2 * 1280 + 20 = 2580. The arithmetic is unsigned, so a
       negative coordinate would wrap; the callers have to keep x and y at zero or above. */
    r->offsets[r->count] = (uint32_t)y * (uint32_t)stride + 2u * (uint32_t)x;
    r->coordinates[r->count].x = x;
    r->coordinates[r->count].y = y;
    ++r->count;
    return 1;
}

/* The precondition shared by the four geometry functions. They test it before count is reset, so a
   refused call leaves the pixel list as it was. */
static int result_ok(const OFFLINE_RULE_POINTS *pts, const OFFLINE_RULE_PIXELS *r, int stride)
{
    return pts != NULL && r != NULL && r->offsets != NULL && r->coordinates != NULL && stride > 0 &&
           pts->point_num >= 1 && pts->point_num <= 12;
}

/* Returns 1 or -1 like the other geometry functions, whereas emit reports its failure as 0. */
int iva_tm_point_pre(const OFFLINE_RULE_POINTS *pts, OFFLINE_RULE_PIXELS *r, int stride)
{
    if (!result_ok(pts, r, stride)) {
        return -1;
    }
    r->count = 0;
    OFFLINE_LOG_INFO("point ruler :(x,y) = (%d,%d)\n", pts->points[0].x, pts->points[0].y);
    return emit(r, pts->points[0].x, pts->points[0].y, stride) ? 1 : -1;
}

/* Steps along the axis with the larger extent, one pixel per step, so that a slanted line has no
   gaps. The end with the larger coordinate on that axis is left out: x from 3 to 7 gives 3, 4, 5
   and 6. Two equal points give no pixels and still return 1. */
int iva_tm_line_pre(const OFFLINE_RULE_POINTS *pts, OFFLINE_RULE_PIXELS *r, int stride)
{
    if (!result_ok(pts, r, stride) || pts->point_num < 2) {
        return -1;
    }
    r->count = 0;
    const int x1 = pts->points[0].x, y1 = pts->points[0].y;
    const int x2 = pts->points[1].x, y2 = pts->points[1].y;
    OFFLINE_LOG_INFO("line ruler :(x1,y1) = (%d,%d)  (x2,y2) = (%d, %d)\n", x1, y1, x2, y2);
    if (x1 == x2) {
        const int n = abs(y1 - y2), y0 = y1 < y2 ? y1 : y2;
        for (int i = 0; i < n; ++i) {
            if (!emit(r, x1, y0 + i, stride)) return -1;
        }
    } else if (y1 == y2) {
        const int n = abs(x1 - x2), x0 = x1 < x2 ? x1 : x2;
        for (int i = 0; i < n; ++i) {
            if (!emit(r, x0 + i, y1, stride)) return -1;
        }
    } else {
        /* The constant of the line equation (y1 - y2) * x + (x2 - x1) * y + f = 0, solved below
           for the coordinate that is not stepped. From (0,0) to (4,2) f is 0, and x = 3 gives 1.5,
           cut to row 1. Neither divisor can be zero, because vertical and horizontal lines were
           handled above. */
        const double f = (double)x1 * y2 - (double)y1 * x2;
        if (abs(y1 - y2) < abs(x2 - x1)) {
            const int lo = x1 < x2 ? x1 : x2, hi = x1 < x2 ? x2 : x1;
            for (int i = 0; i < hi - lo; ++i) {
                const int x = lo + i;
                const int y = (int)(-(f + (double)(y1 - y2) * x) / (double)(x2 - x1));
                if (!emit(r, x, y, stride)) return -1;
            }
        } else {
            const int lo = y1 < y2 ? y1 : y2, hi = y1 < y2 ? y2 : y1;
            for (int i = 0; i < hi - lo; ++i) {
                const int y = lo + i;
                const int x = (int)(-(f + (double)(x2 - x1) * y) / (double)(y1 - y2));
                if (!emit(r, x, y, stride)) return -1;
            }
        }
    }
    return 1;
}

/* Fills any polygon, not only rectangles. Each pixel of the bounding box is tested by counting the
   edges to its left, and an odd count means inside. One or two points enclose nothing and give an
   empty list with result 1. */
int iva_tm_rect_pre(const OFFLINE_RULE_POINTS *pts, OFFLINE_RULE_PIXELS *r, int stride)
{
    if (!result_ok(pts, r, stride)) {
        return -1;
    }
    r->count = 0;
    const int n = (int)pts->point_num;
    OFFLINE_LOG_INFO("rect ruler :pointNum = %d\n", n);
    int minx = pts->points[0].x, maxx = minx, miny = pts->points[0].y, maxy = miny;
    for (int i = 1; i < n; ++i) {
        const OFFLINE_PIXEL_POINT *p = &pts->points[i];
        OFFLINE_LOG_INFO("rect ruler :i = %d, (x,y)=(%d,%d)\n", i, p->x, p->y);
        minx = p->x < minx ? p->x : minx;
        maxx = p->x > maxx ? p->x : maxx;
        miny = p->y < miny ? p->y : miny;
        maxy = p->y > maxy ? p->y : maxy;
    }
    OFFLINE_LOG_INFO("external rect:(x1,y1)= (%d,%d), (x2,y2)=(%d,%d)\n", minx, miny, maxx, maxy);
    for (int y = miny; y <= maxy; ++y) {
        for (int x = minx; x <= maxx; ++x) {
            int crossings = 0;
            /* j trails i and starts at the last point, so the edge that closes the polygon is
               tested too. */
            for (int i = 0, j = n - 1; i < n; j = i++) {
                const int xi = pts->points[i].x, yi = pts->points[i].y;
                const int xj = pts->points[j].x, yj = pts->points[j].y;
                /* One end of the row range is open, so a corner shared by two edges is not counted
                   twice when the outline passes through it. A horizontal edge never matches, which
                   keeps the division below from a zero divisor. With the strict comparison below,
                   a square from 0 to 4 yields rows 1 to 4 and columns 1 to 4. */
                if (((yi < y && y <= yj) || (yj < y && y <= yi)) && (x >= xi || x >= xj)) {
                    const float cross = (float)xi + (float)(y - yi) * (float)(xj - xi) / (float)(yj - yi);
                    if ((float)x > cross) {
                        ++crossings;
                    }
                }
            }
            if ((crossings & 1) && !emit(r, x, y, stride)) {
                return -1;
            }
        }
    }
    OFFLINE_LOG_INFO("pre is over\n");
    return 1;
}

int iva_tm_ellipse_pre(const OFFLINE_RULE_POINTS *pts, OFFLINE_RULE_PIXELS *r, int stride)
{
    if (!result_ok(pts, r, stride)) {
        return -1;
    }
    r->count = 0;
    OFFLINE_LOG_INFO("ellipse ruler :pointNum = %d\n", (int)pts->point_num);
    const OFFLINE_PIXEL_POINT zero = {0, 0};
    const OFFLINE_PIXEL_POINT c = pts->points[0];
    const OFFLINE_PIXEL_POINT p1 = pts->point_num > 1 ? pts->points[1] : zero;
    const OFFLINE_PIXEL_POINT p2 = pts->point_num > 2 ? pts->points[2] : zero;
    /* Points 1 and 2 supply the half axes along x and y and are lengths, not positions. A missing
       point reads as (0,0), so fewer than three points leave an axis at zero and the rule is
       refused before a2 or b2 is divided by. */
    const int a = p1.y != 0 ? p1.y : p1.x;
    const int b = p2.x != 0 ? p2.x : p2.y;
    if (a == 0 || b == 0) {
        return -1;
    }
    /* The box is kept to the frame's columns and to non-negative rows, so no
     * offset can point before the frame or into a neighbouring row. */
    const int width = stride / 2;
    int x0 = c.x - abs(a), x1 = c.x + abs(a), y0 = c.y - abs(b), y1 = c.y + abs(b);
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    /* The bottom edge stays open because the frame height is not known here.
       Offline_Get_Rule_Coordinate removes the rows below the frame afterwards. */
    x1 = x1 > width - 1 ? width - 1 : x1;
    OFFLINE_LOG_INFO("external ellipse rect:(x1,y1)= (%d,%d), (x2,y2)=(%d,%d)\n", x0, y0, x1, y1);
    const float a2 = (float)a * (float)a, b2 = (float)b * (float)b;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float dx = (float)(x - c.x), dy = (float)(y - c.y);
            const float v = dx * dx / a2 + dy * dy / b2;
            /* The small margin above 1 keeps pixels on the outline whose float sum is rounded
               slightly upwards. */
            if ((double)v <= 1.00001 && !emit(r, x, y, stride)) {
                return -1;
            }
        }
    }
    OFFLINE_LOG_INFO("pre is over\n");
    return 1;
}

static int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

int Offline_Get_Rule_Coordinate(const OFFLINE_TEMP_RULE *rule, OFFLINE_RULE_COORDINATE *target)
{
    if (rule == NULL || target == NULL) {
        return -1;
    }
    OFFLINE_LOG_INFO("Offline_Get_Rule_Coordinate\n");
    if (rule->enable != 1) {
        OFFLINE_LOG_INFO("<ERROR> Offline_Get_Rule_Coordinate : this rule is disabled.\n");
        return -1;
    }
    if (rule->point_num == 0) {
        OFFLINE_LOG_INFO("<ERROR> Offline_Get_Rule_Coordinate : this rule has no valid point.\n");
        return -1;
    }
    if (rule->point_num > OFFLINE_RULE_MAX_POINTS) {
        OFFLINE_LOG_INFO("<ERROR> Offline_Get_Rule_Coordinate : this rule has too many points.\n");
        return -1;
    }
    const int w = target->width, h = target->height;
    /* The upper limit keeps the stride of 2 * w within an int: 2 * 0x3FFFFFFF is 0x7FFFFFFE. */
    if (w <= 0 || h <= 0 || w > 0x3FFFFFFF) {
        return -1;
    }
    OFFLINE_RULE_POINTS pts;
    memset(&pts, 0, sizeof(pts));
    pts.point_num = rule->point_num;
    /* Rule coordinates are thousandths of the frame. At a width of 640 the value 500 becomes
       column 320, and 1000 becomes 640, which is clamped to 639. */
    for (uint32_t i = 0; i < rule->point_num; ++i) {
        /* Clamped to the last pixel, so every offset stays inside the frame. */
        pts.points[i].x = clamp((int)(rule->points[i].x * (double)w * 0.001), 0, w - 1);
        pts.points[i].y = clamp((int)(rule->points[i].y * (double)h * 0.001), 0, h - 1);
    }
    const int stride = 2 * w;
    OFFLINE_RULE_PIXELS *r = &target->pixels;
    int ret;
    switch (rule->region_type) {
    case OFFLINE_RULE_REGION_POINT: ret = iva_tm_point_pre(&pts, r, stride); break;
    case OFFLINE_RULE_REGION_POLYGON:
    case OFFLINE_RULE_REGION_POLYGON_EX: ret = iva_tm_rect_pre(&pts, r, stride); break;
    case OFFLINE_RULE_REGION_LINE: ret = iva_tm_line_pre(&pts, r, stride); break;
    case OFFLINE_RULE_REGION_ELLIPSE:
    case OFFLINE_RULE_REGION_ELLIPSE_EX: ret = iva_tm_ellipse_pre(&pts, r, stride); break;
    default: return -1;
    }
    if (ret == 1) {
        /* An ellipse may reach below the last row; those pixels are dropped. */
        uint32_t kept = 0;
        /* Compacts both arrays in place and keeps their order; kept never overtakes i, so no
           unread entry is overwritten. The dropped pixels did take up capacity while they were
           collected. */
        for (uint32_t i = 0; i < r->count; ++i) {
            if (r->coordinates[i].y < h) {
                r->coordinates[kept] = r->coordinates[i];
                r->offsets[kept] = r->offsets[i];
                ++kept;
            }
        }
        r->count = kept;
    }
    return ret;
}

int Offline_Pic_Cal_Object_Area(const OFFLINE_OBJECT_AREA_PARAM *param, float *area)
{
    if (param == NULL || area == NULL) {
        OFFLINE_LOG_ERR("parameters error = <OFFLINE_PIC_BUF_ERR>.\n");
        return 0;
    }
    if (param->focus_distance > 0) {
        /* The edge length one pixel covers on the object, by similar triangles. With pixel_size 2,
           object_distance 30 and focus_distance 10 it is 6, so 100 pixels give an area of 3600.
           *area is written only in this branch, so a caller should set it beforehand. */
        const float side = (float)param->pixel_size * param->object_distance / param->focus_distance;
        *area = (float)param->pixel_num * side * side;
        OFFLINE_LOG_INFO("******area: %f\n", *area);
    } else {
        OFFLINE_LOG_ERR("Input parameters focus_distance invalid\n");
    }
    return 0;
}
