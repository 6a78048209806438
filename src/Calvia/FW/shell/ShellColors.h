#pragma once

// The colours of the home tabs for the current skin.

#include <QtCore/QString>

namespace clientframework::shellcolors {

QString homeTabNorTxtColor();
QString homeTabHovTxtColor();
// Empty when the skin names none.
QString homeTabSelBorderColor();

} // namespace clientframework::shellcolors
