#pragma once

// The PTZ state a camera keeps while the client runs: what the panels last
// switched on (auto pan, light, wiper), the pattern being recorded or run,
// the patrol being run, and the names given to presets on this machine (for
// domes that keep no names themselves). It belongs to the camera object, so
// every panel bound to the same camera sees one state. The GUI thread and
// the PTZ worker thread use it at once: every member takes the object's lock.

#include <map>
#include <mutex>
#include <string>

namespace orvo7731 {

class CameraPTZState final {
public:
    // Preset numbers that can carry a local name.
    static constexpr unsigned int kMinPresetNo = 1;
    static constexpr unsigned int kMaxPresetNo = 300;

    CameraPTZState() = default;
    CameraPTZState(const CameraPTZState&) = delete;
    CameraPTZState& operator=(const CameraPTZState&) = delete;

    bool IsAutoPanRunning() const { return get(m_bAutoPan); }
    void SetAutoPanRunning(bool on) { set(m_bAutoPan, on); }
    bool IsLightOn() const { return get(m_bLight); }
    void SetLightOn(bool on) { set(m_bLight, on); }
    bool IsWiperOn() const { return get(m_bWiper); }
    void SetWiperOn(bool on) { set(m_bWiper, on); }

    bool IsPatternRecording() const { return get(m_bPatternRecording); }
    void SetPatternRecording(bool on) { set(m_bPatternRecording, on); }
    int GetPatternRecordingNo() const { return get(m_iPatternRecordingNo); }
    void SetPatternRecordingNo(int no) { set(m_iPatternRecordingNo, no); }

    bool IsPatternRunning() const { return get(m_bPatternRunning); }
    void SetPatternRunning(bool on) { set(m_bPatternRunning, on); }
    int GetPatternRunningNo() const { return get(m_iPatternRunningNo); }
    void SetPatternRunningNo(int no) { set(m_iPatternRunningNo, no); }

    bool IsPatrolRunning() const { return get(m_bPatrolRunning); }
    void SetPatrolRunning(bool on) { set(m_bPatrolRunning, on); }
    int GetPatrolRunningNo() const { return get(m_iPatrolRunningNo); }
    void SetPatrolRunningNo(int no) { set(m_iPatrolRunningNo, no); }

    // The local name (UTF-8) of a preset; empty when none was given.
    std::string GetLocalPresetName(unsigned int presetNo) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_presetNames.find(presetNo);
        return it == m_presetNames.end() ? std::string() : it->second;
    }
    // Names a preset locally; an empty name removes the name. False for a
    // number outside 1..300.
    bool SetLocalPresetName(unsigned int presetNo, const std::string& name)
    {
        if (presetNo < kMinPresetNo || presetNo > kMaxPresetNo)
            return false;
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (name.empty())
            m_presetNames.erase(presetNo);
        else
            m_presetNames[presetNo] = name;
        return true;
    }

private:
    template <typename T>
    T get(const T& field) const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return field;
    }
    template <typename T>
    void set(T& field, T value)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        field = value;
    }

    mutable std::mutex m_mutex; // guards every member below
    bool m_bAutoPan = false;
    bool m_bLight = false;
    bool m_bWiper = false;
    bool m_bPatternRecording = false;
    int m_iPatternRecordingNo = 0;
    bool m_bPatternRunning = false;
    int m_iPatternRunningNo = 0;
    bool m_bPatrolRunning = false;
    int m_iPatrolRunningNo = 0;
    std::map<unsigned int, std::string> m_presetNames;
};

} // namespace orvo7731
