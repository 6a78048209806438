/*
 * Gives tests a scratch folder and whole-file byte reads and writes through Qt, plus the path of a
 * named fixture. Failures come back as return values and never stop a test, so a caller checks
 * isValid() and the result of writeBytes itself.
 */
#pragma once

#include <cstdlib>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

// A fresh folder under the test temporary root, removed with the object.
class CSettingsTempDir final {
public:
    CSettingsTempDir()
        : m_dir(root() + QStringLiteral("/settings-XXXXXX"))
    {
    }
    bool isValid() const { return m_dir.isValid(); }
    // The folder, ending in "/".
    QString path() const { return m_dir.path() + QLatin1Char('/'); }

private:
    static QString root()
    {
        const char* tmp = std::getenv("ATELON_TEST_TMP");
        const QString r = QString::fromLocal8Bit(tmp ? tmp : "/tmp");
        // QTemporaryDir does not create missing parents, so the root has to exist before m_dir is
        // built from it.
        QDir().mkpath(r);
        return r;
    }
    QTemporaryDir m_dir;
};

inline QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline QString fixturePath(const char* name)
{
    return QString::fromUtf8(atelonPath(ATELON_TEST_DIR, "/fixtures/")) + QString::fromLatin1(name);
}
