#include "platform/Glimmet/TargetPath.h"

#include <atomic>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QTextCodec>

namespace Glimmet {

namespace {

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Before the application object exists (or in a program without one)
    // the folder of the running executable is read from the system.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.canonicalFilePath();
    if (!target.isEmpty())
        return QFileInfo(target).absolutePath();
    return QDir::currentPath();
}

// The codec set at start; codecs live until the program ends.
std::atomic<QTextCodec*> g_codec{nullptr};

QTextCodec* guiCodec()
{
    QTextCodec* codec = g_codec.load();
    return codec ? codec : QTextCodec::codecForLocale();
}

} // namespace

QString GetTargetPathFile(const QString& relative)
{
    if (!relative.isEmpty() && QDir::isAbsolutePath(relative))
        return relative;
    return QDir(programFolder()).filePath(relative);
}

QString GetTargetPath()
{
    QString folder = QDir::cleanPath(programFolder());
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QByteArray ConvertFromUnicode(const QString& text, QTextCodec* codec)
{
    if (!codec)
        codec = guiCodec();
    if (!codec)
        return text.toLocal8Bit();
    return codec->fromUnicode(text);
}

namespace {

// Codecs that read every ASCII byte as that character, without a header.
bool AsciiCompatible(const QTextCodec* codec)
{
    switch (codec->mibEnum()) {
    case 3:    // US-ASCII
    case 4:    // ISO-8859-1
    case 106:  // UTF-8
    case 113:  // GBK
    case 114:  // GB18030
    case 2025: // GB2312
        return true;
    default:
        return false;
    }
}

bool IsAscii(const QByteArray& bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0')
            return false;
    }
    return true;
}

} // namespace

QString ConvertToUnicode(const QByteArray& bytes, QTextCodec* codec)
{
    if (!codec)
        codec = guiCodec();
    QTextCodec* const reader = codec ? codec : QTextCodec::codecForLocale();
    // Plain ASCII reads the same in all of them; copied straight, it spares
    // the codec's conversion (a backup of many cells converts every one).
    if (!bytes.isEmpty() && reader && AsciiCompatible(reader) && IsAscii(bytes))
        return QString::fromLatin1(bytes);
    if (!codec)
        return QString::fromLocal8Bit(bytes);
    return codec->toUnicode(bytes);
}

void InitGuiTextCodec(QTextCodec* codec)
{
    g_codec.store(codec);
}

void InitGuiLocale(const QLocale& locale)
{
    QLocale::setDefault(locale);
}

QLocale GetGuiLocale()
{
    return QLocale();
}

} // namespace Glimmet
