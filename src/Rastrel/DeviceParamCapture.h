#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/Rastrel/FrameInfo.h"
#include "src/Rastrel/offline_lib/ifr_raw_pack_header.h"

namespace Rastrel {

// Buffers a picture record points into (downloaded calibration files); the
// owner of the record keeps them as long as the record is used.
using KeepAlive = std::vector<std::shared_ptr<std::vector<std::uint8_t>>>;

// Fills everything of a picture record that does not depend on a frame: basic
// thermometry, range, rules, gain, device texts, calibration file, general
// information. Failing queries leave their part as it was.
void fillDeviceParams(OFFLINE_PIC_INFO_V2& info, int userId, int channel, KeepAlive& keep);
// Refreshes the frame-dependent members: capture time, environment,
// humidity and reflective temperatures.
void applyFrameParams(OFFLINE_PIC_INFO_V2& info, int userId, int channel, const FrameInfo& frame);

struct DownloadTiming {
    std::chrono::milliseconds pollInterval{10};
    std::chrono::milliseconds timeout{10000};
};
// 0 on success, otherwise an SDK error number (never 0).
std::int32_t downloadCalibrationFile(const std::string& path, int userId, const DownloadTiming& timing = {});
// The calibration file's path for a device identification text: the name is
// reduced to [A-Za-z0-9._-] so that no device text can lead outside the folder.
std::string calibrationFilePath(const std::string& ident);

// The 204-byte SDK rule entry into a rule record; the fallback (may be null)
// gives zero emissivity, distance and reflective temperature their values.
void copyRule(OFFLINE_TEMP_RULE& rule, const std::uint8_t* entry, const TEMP_CTRL_CFG* fallback);
// The entry's region (count, then x/y floats) is an upright rectangle.
bool isUprightRectangle(const std::uint8_t* region);

} // namespace Rastrel
