#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <QMetaType>

namespace Sirrow {

// A pixel point of a shape over the video.
struct PixelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A measuring shape over the video, in pixels of the picture: the preview
// measures the temperatures inside it and draws it. Made, copied and
// destroyed only through the library's own operations (out of line).
struct TempPolygon {
    TempPolygon();
    TempPolygon(const TempPolygon& other);
    TempPolygon& operator=(const TempPolygon& other);
    ~TempPolygon();

    bool bSelected = false;
    bool bClosed = false;
    std::vector<PixelPoint> points;
};

// A shape drawn over the video (the rubber band of a zoom drag): its kind
// (1 a rectangle between the first two points, else a polyline), a flag,
// its colour (0x00bbggrr) and its points in pixels of the surface.
struct Sharp {
    Sharp();
    Sharp(const Sharp& other);
    Sharp& operator=(const Sharp& other);
    ~Sharp();

    int iKind = 0;
    std::uint8_t byFlag = 0;
    std::uint32_t colour = 0;
    std::vector<PixelPoint> points;
};

// What a local recording holds: its camera, first and last picture times
// (seconds) and the number of whole frames.
struct VideoFileInfo {
    VideoFileInfo();
    VideoFileInfo(const VideoFileInfo& other);
    VideoFileInfo& operator=(const VideoFileInfo& other);
    ~VideoFileInfo();

    std::string strCameraId;
    std::time_t tBegin = 0;
    std::time_t tEnd = 0;
    int iFrameCount = 0;
};

// Where a PTZ view looks: pan, tilt and zoom of the picture.
struct PTZInfo {
    PTZInfo();
    PTZInfo(const PTZInfo& other);
    PTZInfo& operator=(const PTZInfo& other);
    ~PTZInfo();

    float fPan = 0;
    float fTilt = 0;
    float fZoom = 1;
};

} // namespace Sirrow

Q_DECLARE_METATYPE(Sirrow::TempPolygon)
Q_DECLARE_METATYPE(Sirrow::Sharp)
