/*
 * Lets a test feed a browser from plain vectors and then read back what the browser asked for,
 * deleted and logged. A test fills the record vectors of the index, usually with paths returned by
 * writeFile, and the two query methods for each kind of record filter them on every call. Queries
 * and deletions are appended in call order, so order can be checked as well as content. Log
 * records travel separately: sendLog reduces each one to its integer code, and take hands the
 * codes over and empties the sink.
 */
#pragma once

// What the browser tests share: an index in memory, a granting user, a log
// sink that keeps the operation codes, the notices shown, and a folder of
// files.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/orvo7731/ILocalFile.h"
#include "platform/orvo7731/ILogcalLog.h"
#include "platform/orvo7731/IUserConfig.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"

namespace browsertest {

class MemoryIndex final : public orvo7731::ILocalFile {
public:
    std::vector<LocalPictureRecord> pictures;
    std::vector<LocalVideoRecord> videos;
    // Holds ids of deleted videos and pictures alike, in call order. The records stay in their
    // vectors, so a later query still returns a deleted one.
    std::vector<std::string> deleted;
    std::vector<std::string> queries; // "camera:a" or "group:{G1}"
    bool throwOnDelete = false;

    std::string addVideoFile(std::string& id, const std::string&, const std::string&, const std::string&,
        const std::string&, const std::string&, std::int64_t, std::int64_t, std::int64_t) override
    {
        return id;
    }
    void updateVideoFile(const std::string&, const std::string&, const std::string&, std::int64_t, std::int64_t,
        std::int64_t, int, const std::string&) override
    {
    }
    void deleteVideoFile(const std::string& id) override { remove(id); }
    // Deleting by path leaves no trace in the deleted list; only deletion by id does.
    void deleteVideoFileByPath(const std::string&) override { }
    // Lookups of a single record report "not found" and leave the out parameter untouched, even
    // when the vectors hold a match.
    bool getVideoFile(LocalVideoRecord&, const std::string&) override { return false; }
    bool getVideoFileByPath(LocalVideoRecord&, const std::string&) override { return false; }
    bool getVideoFilesByCamera(
        std::vector<LocalVideoRecord>& out, const std::string& camera, std::int64_t from, std::int64_t to) override
    {
        // Noted before filtering, so a query that finds nothing is still listed.
        queries.push_back("camera:" + camera);
        out.clear();
        // Both ends of the range count: from 100 to 200 keeps records at 100 and 200 and drops one
        // at 201. Matches keep the order of the vector; nothing is sorted by time.
        for (const auto& v : videos)
            if (v.CameraID == camera && v.OccurTime >= from && v.OccurTime <= to)
                out.push_back(v);
        return true;
    }
    bool getVideoFilesByGroup(
        std::vector<LocalVideoRecord>& out, const std::string& group, std::int64_t from, std::int64_t to) override
    {
        queries.push_back("group:" + group);
        out.clear();
        for (const auto& v : videos)
            if (v.GroupID == group && v.OccurTime >= from && v.OccurTime <= to)
                out.push_back(v);
        return true;
    }
    std::string addPictureFile(std::string& id, const std::string&, const std::string&, const std::string&,
        const std::string&, std::int64_t) override
    {
        return id;
    }
    void deletePictureFile(const std::string& id) override { remove(id); }
    bool getPictureFile(LocalPictureRecord&, const std::string&) override { return false; }
    bool getPictureFileByPath(LocalPictureRecord&, const std::string&) override { return false; }
    bool getPictureFilesByCamera(
        std::vector<LocalPictureRecord>& out, const std::string& camera, std::int64_t from, std::int64_t to) override
    {
        queries.push_back("camera:" + camera);
        out.clear();
        for (const auto& p : pictures)
            if (p.CameraID == camera && p.OccurTime >= from && p.OccurTime <= to)
                out.push_back(p);
        return true;
    }
    bool getPictureFilesByGroup(
        std::vector<LocalPictureRecord>& out, const std::string& group, std::int64_t from, std::int64_t to) override
    {
        queries.push_back("group:" + group);
        out.clear();
        for (const auto& p : pictures)
            if (p.GroupID == group && p.OccurTime >= from && p.OccurTime <= to)
                out.push_back(p);
        return true;
    }

private:
    void remove(const std::string& id)
    {
        // Thrown before the id is stored, so a failed deletion leaves the list as it was.
        if (throwOnDelete)
            throw std::runtime_error("index is gone");
        deleted.push_back(id);
    }
};

class Grant final : public orvo7731::IUserConfig {
public:
    bool allow = true;
    bool hasPermission(const std::string&) override { return allow; }
};

class LogSink final : public orvo7731::ILogcalLog {
public:
    void sendLog(const std::string& record) override
    {
        // A record that isn't valid JSON, or has no "log" object, yields empty objects here and is
        // stored as code 0 rather than dropped.
        const QJsonObject log
            = QJsonDocument::fromJson(QByteArray::fromStdString(record)).object().value("log").toObject();
        // Parsing is done by now, so the lock covers just the shared vector.
        std::lock_guard<std::mutex> lock(mutex);
        types.push_back(log.value("logType").toInt());
    }
    bool getLogUser(std::string& guid, std::string& name) override
    {
        // Reports success with an empty user, so a caller sees a valid answer without a name.
        guid.clear();
        name.clear();
        return true;
    }
    std::vector<int> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<int> out;
        // Swapping under the lock empties the sink in the same step, so a code sent from another
        // thread lands either in this result or in the next one.
        out.swap(types);
        return out;
    }
    std::mutex mutex;
    std::vector<int> types;
};

inline LogSink& logSink()
{
    // One sink serves the whole process, so codes left by one test are still there for the next
    // unless take is called first.
    static LogSink sink;
    return sink;
}

// Writes a small picture (or plain bytes) and returns its path.
inline QString writeFile(const QTemporaryDir& dir, const QString& name, int bytes = 0)
{
    const QString path = dir.filePath(name);
    // The name may contain subfolders, such as "a/b.jpg"; they are created first because saving a
    // file doesn't create them.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The suffix test is case-sensitive, and a picture ignores the bytes argument.
    if (name.endsWith(".jpg") || name.endsWith(".jpeg")) {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path, "JPG");
    } else {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        // With bytes = 3 the file holds "vvv"; the default 0 leaves it empty.
        f.write(QByteArray(bytes, 'v'));
    }
    return path;
}

} // namespace browsertest
