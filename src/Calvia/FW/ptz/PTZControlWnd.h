#pragma once

// The live view's PTZ panel (least form): the camera it acts on, the cache
// of the cameras' PTZ capabilities, and the camera's presets in a table; a
// double click on a preset calls it.

#include <functional>
#include <string>

#include <QtCore/QVector>
#include <QtWidgets/QWidget>

class QTabWidget;
class QTableWidget;
class QLabel;

namespace orvo7731 {
class ICamera;
}

// A camera is given and its identifier is not empty.
bool isCameraValid(orvo7731::ICamera* camera);

class CPTZControlWnd final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPTZControlWnd)

public:
    enum PtzControlType : int {
        PTZ_NONE = 0,
        PTZ_UP = 1,
        PTZ_DOWN = 2,
        PTZ_ZOOM_IN = 3,
        PTZ_ZOOM_OUT = 4,
    };
    struct Preset {
        int no = 0;
        QString name;
    };
    // The presets of a camera.
    using PresetSource = std::function<QVector<Preset>(orvo7731::ICamera*)>;

    // `deviceMode`: capabilities come from the device (and its cache).
    CPTZControlWnd(QWidget* parent, bool deviceMode);
    ~CPTZControlWnd() override;

    // Points the panel at a camera, or at none: no camera or an offline one
    // disables it with its first tab selected; another camera reloads its
    // presets.
    void setCamera(orvo7731::ICamera* camera);
    orvo7731::ICamera* camera() const { return m_pCamera; }
    // The camera when it is valid, else null.
    orvo7731::ICamera* GetValidCamera() const;

    // Shows or hides the tab widget; remembered. In the preset-only layout
    // the presets stay shown (only the direction area would go).
    void setPTZEnabled(bool enabled);
    // The panel offers presets only: no patrol or pattern tabs, and the
    // preset table whatever setPTZEnabled says.
    void removePatrolPatternTabs();
    void setPresetOnlyMode();
    bool isPresetOnlyMode() const { return m_bPresetOnly; }
    bool isPTZEnabled() const { return m_bPTZEnabled; }

    // True when the camera's capabilities must be read from the device: not
    // in device mode, or not all of them cached. False for no camera.
    bool getAbilityFromCache(orvo7731::ICamera* camera) const;
    // Reads the capabilities into the cache (defaults on failure). Safe on
    // a worker thread.
    void getAbilityFromDevice(orvo7731::ICamera* camera);
    int abilityReadsForTesting() const;
    static void clearAbilityCacheForTesting();

    int getPresetCount() const;
    QTableWidget* presetTable() const { return m_pPresetTable; }
    // Calls preset `no` of the camera: emits SignalCallPreset.
    bool callPreset(int no);

    // Where the presets come from; by default the camera's device
    // (ReadDevicePresets). An empty source restores the default.
    static void SetPresetSource(PresetSource source);
    // The presets set on the camera's dome, by number, named as the device
    // names them (or "Preset n"); none when the device cannot be read.
    static QVector<Preset> ReadDevicePresets(orvo7731::ICamera* camera);

signals:
    void SignalNeedGetAbilityFromDevice();
    void SignalCallPreset(int iPresetNo);
    void SignalSetPreset(int iPresetNo);

protected:
    void changeEvent(QEvent* event) override;

private:
    void reloadPresets();
    void retranslate();

    orvo7731::ICamera* m_pCamera = nullptr;
    std::string m_strCameraId;
    QTabWidget* m_pTabs = nullptr;
    QTableWidget* m_pPresetTable = nullptr;
    bool m_bDeviceMode = true;
    bool m_bPTZEnabled = false;
    bool m_bPresetOnly = false;
};
