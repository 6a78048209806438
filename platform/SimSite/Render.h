#pragma once

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QImage>
#include <QSize>

#include "platform/SimSite/Dome.h"
#include "platform/SimSite/Site.h"

namespace simsite {

// The picture of a channel at a time, as every layer shows or stores it:
// a thermal channel is its scene's temperatures through a fixed palette
// (the coldest pixel of the frame black-blue, the hottest white-yellow; a
// frame whose temperatures span less than kMinPaletteSpan is coloured over
// that span, dark, so its noise is not magnified); an
// optical channel is a synthetic scene with the channel name and the UTC time
// written in its top-left corner. The same (channel, second, options) always
// gives the same picture.
struct RenderOptions {
    // The picture size; QSize() = the channel's main stream, or the sensor, or
    // kFallbackRenderSize when the channel describes neither.
    QSize size;
    // Draws the rules of the preset (thermal channels) with their names.
    bool drawRules = false;
    int preset = 1;
    // With drawRules: 0 draws every rule of the preset, n only rule id n
    // (the rule of an alarm picture).
    int onlyRule = 0;
    // The view the picture is taken at; unset = the channel's dome view at
    // the picture's time (channelView). Away from the home view an optical
    // channel shows the panorama of fixed landmarks through the window with
    // its "P T Z" values at the bottom, and a thermal channel's hot spots
    // move with the window.
    std::optional<View> view;
};

// Degrees Celsius: the least temperature span the palette is spread over.
constexpr double kMinPaletteSpan = 8.0;

constexpr int kFallbackRenderWidth = 256;
constexpr int kFallbackRenderHeight = 192;
// The largest side a picture is rendered at; larger sizes are refused.
constexpr int kMaxRenderSide = 4096;

// A null image when the size asked is larger than kMaxRenderSide or not
// positive.
QImage renderFrame(const Channel& channel, std::int64_t msSinceEpoch, const RenderOptions& options = {});

// The same picture as JPEG bytes (quality 0-100); empty when it cannot be
// rendered or encoded.
QByteArray renderJpeg(const Channel& channel, std::int64_t msSinceEpoch, const RenderOptions& options = {},
                      int quality = 85);

// The palette colour of a position in [0, 1] (0 coldest, 1 hottest).
QRgb paletteColor(double position);

} // namespace simsite
