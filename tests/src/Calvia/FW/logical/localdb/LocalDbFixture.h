#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include "platform/Obeltine/Obeltine.h"
#include "src/Calvia/FW/utilities/LocalDatabase.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

namespace testsupport {

// One user-data root and one database connection for the whole program, as
// in the client, and a machine identity of its own that tests can change.
class LocalDbEnv : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(PrepareUserData(dir, "Varnok Atelon", component));
        machineIdPath = dir.filePath("machine-id").toStdString();
        setMachine("3d1219c7c4c5404aaa1f6d2a48adfda4\n");
        HD_SetMachineIdPathForTesting(machineIdPath);
    }
    void TearDown() override { HD_SetMachineIdPathForTesting(""); }

    // Plays the machine with this identity; an empty text removes the file.
    void setMachine(const std::string& identity)
    {
        QFile::remove(QString::fromStdString(machineIdPath));
        if (identity.empty()) {
            return;
        }
        QFile f(QString::fromStdString(machineIdPath));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(identity.data(), static_cast<qint64>(identity.size()));
    }

    QTemporaryDir dir;
    std::string component;
    std::string machineIdPath;
};

// The rows of a table as "a,b,c;" per row.
inline std::string Rows(const std::string& sql)
{
    Ostrel::CSQLite3Recordset rs;
    clientframework::CLocalDatabase::getInstance().query(sql, rs);
    std::string out;
    for (; !rs.IsEOF(); rs.Next()) {
        for (int c = 0; c < rs.GetColumnCount(); ++c) {
            out += (c ? "," : "") + rs.GetString(c);
        }
        out += ";";
    }
    return out;
}

// Collects the log texts of its lifetime.
class LogCapture {
public:
    LogCapture() { s_previous = qInstallMessageHandler(&LogCapture::handler); s_lines().clear(); }
    ~LogCapture() { qInstallMessageHandler(s_previous); }
    bool has(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(s_mutex());
        for (const std::string& l : s_lines()) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& msg)
    {
        std::lock_guard<std::mutex> lock(s_mutex());
        s_lines().push_back(msg.toStdString());
    }
    static std::vector<std::string>& s_lines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    static std::mutex& s_mutex()
    {
        static std::mutex m;
        return m;
    }
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace testsupport
