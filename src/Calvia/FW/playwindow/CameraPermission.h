#pragma once

#include <string>

class QWidget;

namespace OrvoPlayWindow {

// Whether the signed-in operator holds function `code` on the camera
// resource `resource`. A refusal shows the no-privilege notice over
// `parent`; with no permission manager nothing is permitted.
bool Permitted(int code, const std::string& resource, QWidget* parent);

} // namespace OrvoPlayWindow
