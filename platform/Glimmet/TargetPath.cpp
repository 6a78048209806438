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

QString ConvertToUnicode(const QByteArray& bytes, QTextCodec* codec)
{
    if (!codec)
        codec = guiCodec();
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
