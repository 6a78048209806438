#pragma once

// The rows of the PTZ panel's "Pattern" tab: one row per pattern number the
// camera offers, with its operation icons (call or stop calling, record or
// stop recording, clear). While a pattern is recorded its call and clear
// icons show their disabled pictures; the pattern being called shows the
// stop icon and red texts. The panel tells the model what the camera does.

#include <QtGui/QPixmap>

#include "platform/Glimmet/StandardItemModel.h"

namespace Pellox {
struct Pattern;
}

namespace OrvoPlayWindow {

class CPatternTableModel final : public Glimmet::CStandardItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPatternTableModel)

public:
    // Data of the operation item (column 2).
    static constexpr int kPlayingRole = 1256; // bool: the pattern is being called
    static constexpr int kRecordingRole = 1257; // bool: the pattern is being recorded
    static constexpr int kPatternNoRole = 1258; // int: the pattern's number

    explicit CPatternTableModel(QObject* parent = nullptr);
    ~CPatternTableModel() override = default;

    // Rows for the ability's pattern numbers (pattern 1 alone without
    // support), none called or recorded.
    void resetPatterns(const Pellox::Pattern& ability);
    void setPlayingRow(const QModelIndex& index, bool play);
    // Only the index's row changes.
    void setRecordingRow(const QModelIndex& index, bool record);

    int playingRow() const { return m_iPlayingRow; }
    int recordingRow() const { return m_iRecordingRow; }

private:
    void appendPatternRow(int number);

    QPixmap m_pixCall;
    QPixmap m_pixCallDisabled;
    QPixmap m_pixStopCall;
    QPixmap m_pixStopCallDisabled;
    QPixmap m_pixRecord;
    QPixmap m_pixStopRecord;
    QPixmap m_pixClear;
    QPixmap m_pixClearDisabled;
    int m_iPlayingRow = -1;
    int m_iRecordingRow = -1;
};

} // namespace OrvoPlayWindow
