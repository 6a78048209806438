#pragma once

// The colours of the home tabs for the client's skin, from the toolkit's
// colour manager.

#include <QtCore/QString>

namespace clientframework::shellcolors {

QString homeTabNorTxtColor();
QString homeTabHovTxtColor();
QString homeTabSelBorderColor();

} // namespace clientframework::shellcolors
