/*
 * Renders a camera's thermal picture on demand and saves it as a JPEG. A snapshot resolves the
 * camera text to a channel, renders that channel's scene as temperatures, stretches them between
 * the frame's own minimum and maximum, colours each value through the palette and passes the RGB
 * rows to libjpeg. The stream objects share one atomic counter, which keeps their file names
 * apart.
 */
#include "platform/Sirrow/PlayRealStream.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Dome.h"
#include "platform/SimSite/RawFrame.h"
#include "platform/SimSite/Site.h"

namespace Sirrow {

namespace {

std::atomic<unsigned> g_counter{0};

// Finds the camera named by the text: "D1", a GUID or a serial, optionally
// followed by ":<channel>"; without a channel the first thermal one.
const simsite::Channel* findCamera(const std::string& name, simsite::Site::DeviceRef& ref)
{
    std::string device = name;
    int channel = -1;
    // The last colon splits the text: "D1:2" gives device "D1" and channel 2. atoi yields 0 for
    // text that is not a number, so "D1:" asks for channel 0, not for the first thermal one.
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
        device = name.substr(0, colon);
        channel = std::atoi(name.c_str() + colon + 1);
    }
    simsite::Site& site = simsite::Site::instance();
    ref = site.deviceById(device);
    if (!ref)
        ref = site.deviceByGuid(device);
    if (!ref) {
        auto data = site.data();
        for (const simsite::Device& d : data->devices) {
            if (d.serial == device) {
                ref = {data, &d};
                break;
            }
        }
    }
    if (!ref || !ref->online)
        return nullptr;
    // The returned pointer refers into the device behind ref, so the caller must keep ref for as
    // long as it uses the channel.
    for (const simsite::Channel& c : ref->channels) {
        if (c.kind == "thermal" && c.sensorW > 0 && c.sensorH > 0 && (channel < 0 || c.no == channel))
            return &c;
    }
    return nullptr;
}

// A fixed "iron" palette: black, blue, magenta, orange, yellow, white.
void palette(double f, unsigned char* rgb)
{
    static const double stops[6][3] = {{0, 0, 0}, {32, 0, 140}, {180, 0, 150}, {240, 100, 0}, {255, 220, 0},
                                       {255, 255, 255}};
    f = std::clamp(f, 0.0, 1.0) * 5.0;
    // Capped at 4 so that f = 1, scaled to 5.0, still has an upper stop: i = 4 and t = 1 give
    // white. For f = 0.5 the scaled 2.5 gives i = 2 and t = 0.5, hence (210, 50, 75).
    const int i = std::min(4, static_cast<int>(f));
    const double t = f - i;
    for (int k = 0; k < 3; ++k)
        rgb[k] = static_cast<unsigned char>(stops[i][k] + (stops[i + 1][k] - stops[i][k]) * t);
}

bool writeJpeg(const std::string& path, int w, int h, const std::vector<unsigned char>& rgb)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // libjpeg needs its error manager in place before the compressor is created.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set before; they also reset the
    // quality, so that is set after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&rgb[static_cast<std::size_t>(cinfo.next_scanline) * w * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Read before fclose ends the stream's life; fclose flushes the remaining bytes, so its result
    // counts as well.
    const bool ok = std::ferror(f) == 0;
    return std::fclose(f) == 0 && ok;
}

} // namespace

CPlayRealStream::CPlayRealStream(bool decode, bool display) : m_decode(decode), m_display(display) {}

bool CPlayRealStream::Snapshot(const SnapshotParam& param, int /*option*/)
{
    // Cleared first, so that an unknown camera or a failed write does not leave the previous
    // picture's details behind.
    m_lastSnapshot = PictureFileInfo();
    simsite::Site::DeviceRef dev;
    const simsite::Channel* ch = findCamera(param.camera, dev);
    if (!ch)
        return false;
    // The picture of the current second, so that a raw frame of the same
    // second describes it.
    const std::int64_t ms = simsite::Clock::nowMs();
    // The double remainder rounds down for negative times too: 12345 becomes 12000, and -1 becomes
    // -1000.
    const std::int64_t second = ms - ((ms % 1000) + 1000) % 1000;
    const int w = ch->sensorW;
    const int h = ch->sensorH;
    const std::vector<double> temps = simsite::renderTemperatures(simsite::viewedScene(*ch, second), w, h, static_cast<double>(second) / 1000.0);
    const auto [lo, hi] = std::minmax_element(temps.begin(), temps.end());
    // A uniform picture would divide by zero; with a span of 1 all its pixels map to 0, which is
    // black.
    const double span = *hi - *lo > 1e-9 ? *hi - *lo : 1.0;
    std::vector<unsigned char> rgb(temps.size() * 3);
    for (std::size_t i = 0; i < temps.size(); ++i)
        palette((temps[i] - *lo) / span, &rgb[i * 3]);

    std::error_code ec;
    std::filesystem::path folder =
        param.folder.empty() ? std::filesystem::temp_directory_path(ec) : std::filesystem::path(param.folder);
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file =
        folder / ("snapshot_" + std::to_string(ms) + "_" + std::to_string(g_counter.fetch_add(1)) + ".jpg");
    if (!writeJpeg(file.string(), w, h, rgb))
        return false;
    m_lastSnapshot.path = file.string();
    m_lastSnapshot.length = static_cast<std::uint32_t>(std::filesystem::file_size(file, ec));
    m_lastSnapshot.captureTime = simsite::packDeviceTime(second);
    return !ec;
}

} // namespace Sirrow
