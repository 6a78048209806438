#pragma once

// Paths of files shipped beside the program, and text in the local code page.

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QLocale;
class QTextCodec;

namespace Glimmet {

// `relative` placed in the program's folder ("maintain/Setup.xml" becomes
// "<program folder>/maintain/Setup.xml"); an absolute path is returned as it
// is. The program folder is that of the running executable.
QString GetTargetPathFile(const QString& relative);

// The program folder with a trailing separator.
QString GetTargetPath();

// The text encoded with `codec`, or with the toolkit's text codec
// (InitGuiTextCodec; the local code page until it is set) when none is given.
QByteArray ConvertFromUnicode(const QString& text, QTextCodec* codec = nullptr);
// The bytes decoded with `codec`, or with the toolkit's text codec.
QString ConvertToUnicode(const QByteArray& bytes, QTextCodec* codec = nullptr);

// The codec of ConvertFromUnicode and ConvertToUnicode when none is given;
// null returns to the local code page.
void InitGuiTextCodec(QTextCodec* codec);
// The locale of the toolkit's widgets (number and date texts), made Qt's
// default locale.
void InitGuiLocale(const QLocale& locale);
QLocale GetGuiLocale();

} // namespace Glimmet
