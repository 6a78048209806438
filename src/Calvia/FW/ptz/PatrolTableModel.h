#pragma once

// The rows of the PTZ panel's "Patrol" tab: one row per patrol of the
// camera with its number, its name and its operation icons (call or stop
// calling, edit, delete). A patrol without points shows only its edit icon
// and greyed texts; the patrol being called shows the stop icon and red
// texts. The panel tells the model what the camera does; the model never
// talks to the camera.

#include <vector>

#include <QtGui/QPixmap>

#include "platform/Glimmet/StandardItemModel.h"

struct CruisePathStruct;

namespace OrvoPlayWindow {

class CPatrolTableModel final : public Glimmet::CStandardItemModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPatrolTableModel)

public:
    // Data of the operation item (column 2).
    static constexpr int kPlayingRole = 1256; // bool: the patrol is being called
    static constexpr int kConfiguredRole = 1257; // bool: the patrol has points

    explicit CPatrolTableModel(QObject* parent = nullptr);
    ~CPatrolTableModel() override = default;

    // Rows for patrols 1 to count, none configured or called.
    void resetPatrols(int count);
    // Row i is configured when the paths hold patrol i + 1 with a point.
    void applyPatrolPaths(const std::vector<CruisePathStruct>& paths, int count);
    void setPatrolConfigured(const QModelIndex& index, bool configured);
    // The index's row becomes the called one (play), or no row is (!play).
    void setPlayingRow(const QModelIndex& index, bool play);
    void updatePlayState(const QModelIndex& index, bool play);

    int playingRow() const { return m_iPlayingRow; }

private:
    void appendPatrolRow(int number);

    QPixmap m_pixCall;
    QPixmap m_pixStopCall;
    QPixmap m_pixEdit;
    QPixmap m_pixDelete;
    int m_iPlayingRow = -1;
};

} // namespace OrvoPlayWindow
