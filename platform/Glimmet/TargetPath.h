#pragma once

// Paths of files shipped beside the program, and text in the local code page.

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QTextCodec;

namespace Glimmet {

// `relative` placed in the program's folder ("maintain/Setup.xml" becomes
// "<program folder>/maintain/Setup.xml"); an absolute path is returned as it
// is. The program folder is that of the running executable.
QString GetTargetPathFile(const QString& relative);

// The text encoded with `codec`, or with the local code page when none is
// given.
QByteArray ConvertFromUnicode(const QString& text, QTextCodec* codec = nullptr);

} // namespace Glimmet
