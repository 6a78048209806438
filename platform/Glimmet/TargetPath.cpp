#include "platform/Glimmet/TargetPath.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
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

} // namespace

QString GetTargetPathFile(const QString& relative)
{
    if (!relative.isEmpty() && QDir::isAbsolutePath(relative))
        return relative;
    return QDir(programFolder()).filePath(relative);
}

QByteArray ConvertFromUnicode(const QString& text, QTextCodec* codec)
{
    if (!codec)
        codec = QTextCodec::codecForLocale();
    if (!codec)
        return text.toLocal8Bit();
    return codec->fromUnicode(text);
}

} // namespace Glimmet
