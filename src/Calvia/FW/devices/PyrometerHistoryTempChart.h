#pragma once

// The temperature chart of one downloaded pyrometer history file, and the
// reader of those files. A file is a run of blocks, each a 256-byte head
// (big-endian fields, magic 70 82 77 73) and a payload of 4-byte point
// records (index i16, raw u16, little-endian); one block is one second.

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include <QtCore/QString>

#include "platform/Glimmet/BaseDialog.h"

namespace Ui {
class PyrometerHistoryTempChart;
}

namespace clientframework {

class SequenceChart;

// Point index -> temperature in Celsius, of one second.
using PyrometerPointMap = std::map<short, float>;
// "yyyy-mm-dd hh:mm:ss" -> the points of that second.
using PyrometerTimeMap = std::map<std::string, PyrometerPointMap>;

class PyrometerHistoryTempChart : public Glimmet::CBaseDialog {
    Q_OBJECT
public:
    // The size of a block head.
    static constexpr int kHeadSize = 256;
    // A block whose payload is longer than this is refused (-5).
    static constexpr std::int64_t kMaxPayload = 64LL * 1024 * 1024;

    PyrometerHistoryTempChart(const QString& deviceName, const QString& fileName, QWidget* parent = nullptr);
    ~PyrometerHistoryTempChart() override;

    // Reads the whole file (opened "rb", at its start) into `timeMap` and
    // closes it on every path. Codes: -1 no file, -5 a read failed or the
    // file ended after its last whole block, -7 no head, -8 a block that
    // cannot be decoded, 0 the file ended inside a block. Callers judge by
    // whether the map holds entries.
    static int GetRealtimeP2PDataByFile(std::FILE* fp, PyrometerTimeMap& timeMap);
    // The offset of the first head in the file, or a negative code.
    static std::int64_t FindFirstHead(std::FILE* fp);
    // Finds the head in `buf`, stores it converted into `head` (256 bytes),
    // copies its payload into `out` and returns the payload length; -1 a
    // missing buffer, -2 no magic, -3 the payload does not fit `out`, -4 the
    // buffer ends inside the block.
    static std::int64_t GetRealtimeP2PDataByBuf(const unsigned char* buf, std::int64_t len, unsigned char* out,
        std::int64_t outLen, unsigned char* head);
    // The offset of the first magic in `buf`, -1 for no buffer, -2 for none.
    static std::int64_t FindMagicNo(const unsigned char* buf, std::int64_t len);
    // Decodes the point records of one block (`head` converted) into `points`.
    static int AnalysisRealtimeP2PData(
        PyrometerPointMap& points, const unsigned char* payload, std::int64_t len, const unsigned char* head);

    SequenceChart* chart() const;

private:
    void loadHistoryFile();

    Ui::PyrometerHistoryTempChart* ui = nullptr;
    QString m_fileName;
    QString m_deviceName;
};

} // namespace clientframework
