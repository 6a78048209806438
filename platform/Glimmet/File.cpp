/*
 * Reads whole files as bytes and decodes them as UTF-8, so line ends stay as stored. In the joined
 * form an unreadable file adds not even a separator, while an empty one still adds an empty entry.
 */
#include "platform/Glimmet/File.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace Glimmet {

QString CFile::ReadAll(const QStringList& names, const QString& folder)
{
    const QDir dir(folder);
    QStringList texts;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        texts << QString::fromUtf8(file.readAll());
    }
    return texts.join(QLatin1Char('\n'));
}

QString CFile::ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace Glimmet
