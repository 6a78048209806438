#pragma once

// The PTZ panel's slow device work, off the GUI thread: the presets of a
// camera with their names, all patrols or one patrol with their points,
// writing one patrol and clearing one. The worker lives on the command
// layer's own thread, takes its requests as queued signals and answers each
// one with exactly one finish signal carrying the camera, an error pair and
// copies of the data.
//
// Error pairs of the answers: {0, 0} done; {0, 1} refused (no camera, a
// camera that is no longer the current one, no stream, nothing to read);
// any other pair is the last error of the failing stream call.

#include <atomic>
#include <string>
#include <vector>

#include <QtCore/QMetaType>
#include <QtCore/QObject>
#include <QtCore/QString>

#include "platform/Base/Error.h"
#include "platform/Base/Singleton.h"
#include "platform/Dravex/PtzRecords.h"
#include "platform/Pellox/PTZAbility.h"

namespace orvo7731 {
class ICamera;
}
namespace Lantor {
class CPTZCtrlStream;
}

// One preset as the worker hands it to the panel.
struct PresetStruct {
    std::string strName; // UTF-8
    int iPresetNo = -1; // 1-based
    // Reserved; the worker sets all four to 0.
    float fReserved1 = 0;
    float fReserved2 = 0;
    int iReserved1 = 0;
    int iReserved2 = -1;
};

// One point of a patrol: the preset it goes to (the name stays empty), the
// device's dwell value as read and the speed.
struct PatrolPoint : PresetStruct {
    int iStayTime = 0;
    int iSpeed = 0;
};

// One patrol with its points in the device's slot order.
struct CruisePathStruct {
    int iCruiseNo = -1; // 1-based
    std::vector<PatrolPoint> vecPoints;
};

Q_DECLARE_METATYPE(Base::Error::ErrorCode)
Q_DECLARE_METATYPE(CruisePathStruct)
Q_DECLARE_METATYPE(std::vector<CruisePathStruct>)
Q_DECLARE_METATYPE(std::vector<PresetStruct>)

namespace OrvoPlayWindow {

// Presets reserved for camera functions, which never appear as ordinary
// presets: the ability's list when it gives one, else 33 to 44 and 92 to
// 105.
bool isSpecialPresetNo(int presetNo, const Pellox::Preset& ability);

// The same rule through a stateless object, for callers that hold the
// panel's utilities as one instance.
class CPTZPresetRule final : public Base::CSingleton<CPTZPresetRule> {
public:
    bool isSpecialPresetNo(int presetNo, const Pellox::Preset& ability) const
    {
        return OrvoPlayWindow::isSpecialPresetNo(presetNo, ability);
    }

private:
    friend class Base::CSingleton<CPTZPresetRule>;
    CPTZPresetRule() = default;
};

// The 32-byte name field of a preset record as text: read up to its first
// zero byte or its end (a full field has no closing zero), in the device's
// code page.
QString PresetNameToQString(const char (&name)[32]);

class CPTZInfoConfig final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPTZInfoConfig)

public:
    // Point slots of the device's patrol record; reads and writes never go
    // past them whatever the ability says.
    static constexpr int kCruiseSlots = static_cast<int>(MIXEP_CRUISEPOINT_SLOTS);
    // Name records of one preset read.
    static constexpr int kPresetRecords = MIXEP_MAX_PRESET_RECORDS;

    CPTZInfoConfig();
    ~CPTZInfoConfig() override;

    // The camera served; requests for any other camera are refused. Written
    // on the GUI thread, read by the worker at the start of each request.
    void SetCamera(orvo7731::ICamera* camera);
    orvo7731::ICamera* GetCamera() const { return m_pCamera.load(); }
    // The command layer's stream (not owned).
    void SetPTZCtrlStream(Lantor::CPTZCtrlStream* stream);

    // Appends the points of a patrol record to the path: every slot with a
    // preset, and a slot without one whose flag byte is 1 (a point at
    // preset 0); other slots are skipped and do not end the scan.
    static void ReadCruisePoints(CruisePathStruct& path, const MIXEP_CRUISEPOINT_V50& record,
        const Pellox::Patrol& ability);
    // The slots a read or clear handles: the ability's point maximum (32
    // when it gives none), at most the record's slots.
    static int CruisePointCount(const Pellox::Patrol& ability);

signals:
    void signalSetDevicePatrolFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode);
    void signalGetDevicePatrolFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode,
        std::vector<CruisePathStruct> vecCruisePath);
    void signalGetDevicePatrolByNoFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode,
        CruisePathStruct struCruisePath);
    void signalGetDevicePresetFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode,
        std::vector<PresetStruct> vecPreset);
    void signalDelDevicePatrolByNoFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode);

public slots:
    // Writes the path; the capacity is not used (the record's slots bound
    // the write).
    void onSetDevicePatrol(orvo7731::ICamera* pICamera, int iPatrolPresetCap, CruisePathStruct struCruisePath);
    // Reads patrols 1 to iCruiseCount; a failure ends the read and answers
    // with the patrols read before it.
    void onGetDevicePatrol(orvo7731::ICamera* pICamera, int iCruiseCount, Pellox::Patrol struCap);
    void onGetDevicePatrolByNo(orvo7731::ICamera* pICamera, int iCruiseNo, Pellox::Patrol struCap);
    void onGetDevicePreset(orvo7731::ICamera* pICamera, Pellox::Preset struCap);
    // Clears every point of one patrol.
    void onDelDevicePatrolByNo(orvo7731::ICamera* pICamera, int iCruiseNo, Pellox::Patrol struCap);

private:
    bool isCurrent(orvo7731::ICamera* camera) const;

    std::atomic<orvo7731::ICamera*> m_pCamera { nullptr };
    std::atomic<Lantor::CPTZCtrlStream*> m_pPTZStream { nullptr };
};

} // namespace OrvoPlayWindow
