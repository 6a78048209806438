/*
 * Defines the structs' special members out of line, so that their users link to the ones compiled
 * here. All are defaulted and thus memberwise: a copied shape owns its own points. The declared
 * copy operations suppress implicit moves, so moving one copies it.
 */
#include "platform/Sirrow/Types.h"

namespace Sirrow {

TempPolygon::TempPolygon() = default;
TempPolygon::TempPolygon(const TempPolygon& other) = default;
TempPolygon& TempPolygon::operator=(const TempPolygon& other) = default;
TempPolygon::~TempPolygon() = default;

Sharp::Sharp() = default;
Sharp::Sharp(const Sharp& other) = default;
Sharp& Sharp::operator=(const Sharp& other) = default;
Sharp::~Sharp() = default;

VideoFileInfo::VideoFileInfo() = default;
VideoFileInfo::VideoFileInfo(const VideoFileInfo& other) = default;
VideoFileInfo& VideoFileInfo::operator=(const VideoFileInfo& other) = default;
VideoFileInfo::~VideoFileInfo() = default;

PTZInfo::PTZInfo() = default;
PTZInfo::PTZInfo(const PTZInfo& other) = default;
PTZInfo& PTZInfo::operator=(const PTZInfo& other) = default;
PTZInfo::~PTZInfo() = default;

} // namespace Sirrow
