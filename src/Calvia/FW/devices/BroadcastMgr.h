#pragma once

// The devices taking part in the voice broadcast, or waiting to: one entry
// per (device, voice channel) the operator selected. It outlives the
// broadcast window's list. GUI thread only.

#include <string>

#include <QtCore/QObject>
#include <QtCore/QVector>

#include "platform/Glimmet/UiSingleton.h"

namespace clientframework {

struct BroadcastDeviceInfo {
    std::string strDeviceID; // device GUID
    int iVoiceChan = 1;
    bool bAdded = false; // the SDK accepted it; false while it waits for a retry
    int iHandle = -1; // broadcast handle; -1 while not added
};

class CBroadcastMgr final : public QObject, public Glimmet::CUiSingleton<CBroadcastMgr> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBroadcastMgr)

public:
    // Replaces every entry of (id, channel) with the new one.
    void SetDevice(const std::string& deviceId, int voiceChannel, bool added, int handle);
    bool Contains(const std::string& deviceId, int voiceChannel) const;
    // Takes the device out of the broadcast (a delete task for a handed-out
    // handle) and drops its entry.
    void RemoveDevice(const std::string& deviceId, int voiceChannel);

    const QVector<BroadcastDeviceInfo>& Devices() const { return m_devices; }
    bool IsEmpty() const { return m_devices.isEmpty(); }
    void ClearForTesting() { m_devices.clear(); }

private:
    friend class Glimmet::CUiSingleton<CBroadcastMgr>;
    CBroadcastMgr() = default;
    ~CBroadcastMgr() override = default;

    QVector<BroadcastDeviceInfo> m_devices;
};

} // namespace clientframework
