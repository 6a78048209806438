/*
 * Gives the log tests their shared inputs: records with consistent device fields, translations
 * installed for a scope, and whole-file reading and writing. Tests build a StagedLanguage first,
 * assert loaded(), and only then read translated texts.
 */
#pragma once

// Log records and files as the log tests build them.

#include <string>
#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QTranslator>
#include <QtCore/QVector>

#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "platform/Dorvane/Translations.h"

namespace logtest {

// The service's Chinese main-type texts.
constexpr char kChineseSystem[] = "\xE7\xB3\xBB\xE7\xBB\x9F\xE6\x97\xA5\xE5\xBF\x97";
constexpr char kChineseOperation[] = "\xE6\x93\x8D\xE4\xBD\x9C\xE6\x97\xA5\xE5\xBF\x97";

// The device name decides the fields around it. "Gate" gives category "1", "Group 1", element
// "Gate ch1" and element type "1"; no device gives "-1", two empty names and "0". Tests overwrite
// single fields afterwards.
inline protocol::LogData record(const std::string& time, const std::string& user, const std::string& mainType,
    const std::string& logType, const std::string& detail = std::string(), const std::string& device = std::string())
{
    protocol::LogData d;
    d.time = time;
    d.userName = user;
    d.mainType = mainType;
    d.logType = logType;
    d.deviceName = device;
    d.deviceCategory = device.empty() ? "-1" : "1";
    d.groupName = device.empty() ? "" : "Group 1";
    d.elementName = device.empty() ? "" : device + " ch1";
    d.elementType = device.empty() ? "0" : "1";
    d.detailInfo = detail;
    return d;
}

// The staged translations of a language (0 English, 1 Chinese), installed
// while it lives: the log texts read as the operator reads them.
class StagedLanguage {
public:
    explicit StagedLanguage(int type)
        : m_translators(
            Dorvane::loadTranslations(type, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/"))))
    {
    }
    ~StagedLanguage() { Dorvane::unloadTranslations(m_translators); }
    // A copy would hold the same translators and unload them a second time.
    StagedLanguage(const StagedLanguage&) = delete;
    StagedLanguage& operator=(const StagedLanguage&) = delete;
    // The constructor reports no failure, so an empty list is the one sign that nothing was
    // loaded.
    bool loaded() const { return !m_translators.isEmpty(); }

private:
    QVector<QTranslator*> m_translators;
};

// A file that cannot be opened and an empty file both give an empty array.
inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces any old contents; a short or failed write returns false.
inline bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QString golden(const char* name)
{
    return QString::fromUtf8(atelonPath(ATELON_SOURCE_DIR, "/tests/src/Calvia/FW/logs/golden/")) + QLatin1String(name);
}

} // namespace logtest
