/*
 * Looks up one numbered setting in an INI file on each call and, for the logo key, follows the
 * value to a picture file and returns its bytes.
 */
#include "platform/Dorvane/CustomConfigMgr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include "platform/Base/FileUtil.h"

namespace Dorvane {

QString CCustomConfigMgr::folder() const
{
    return m_folder.isEmpty() ? QString::fromStdString(Base::FileUtil::GetCurExeDirUtf8()) : m_folder;
}

QVariant CCustomConfigMgr::GetCustomValue(int key) const
{
    const QString base = folder();
    const QString path = base + QLatin1String(kFileName);
    if (!QFileInfo(path).isFile())
        return QVariant();
    QSettings settings(path, QSettings::IniFormat);
    // Set before the first read, because the codec decides how the file's bytes become text.
    settings.setIniCodec("UTF-8");
    const QString name = QStringLiteral("Custom/%1").arg(key);
    if (!settings.contains(name))
        return QVariant();
    const QString text = settings.value(name).toString();
    if (key != kAboutLogo)
        return text;
    // An empty entry joined to the folder would name the folder itself.
    if (text.isEmpty())
        return QVariant();
    const QString picture = QDir::isAbsolutePath(text) ? text : base + text;
    QFile file(picture);
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    return file.readAll();
}

} // namespace Dorvane
