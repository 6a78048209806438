// Filling the PTZ panel's preset table for a dome that keeps 300 named
// presets (the records read and decoded, the icons and the row colours)
// against a Qt table widget given the same names, icons and colours.

#include <string>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QBrush>
#include <QtGui/QPixmap>
#include <QtWidgets/QTableWidget>

#include <benchmark/benchmark.h>

#include "platform/SimSite/Site.h"
#include "platform/SimSite/State.h"
#include "platform/orvo7731/CameraPTZState.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/ptz/PTZControlWnd.h"

namespace {

// The "max" of 300 in siteText() is a literal, so it has to be changed together with this.
constexpr int kPresets = 300;

// Writes presets 1 to kPresets into the JSON of a single dome. The modulo keeps pan within 1 to
// 350 for any count; with 300 presets it runs from 2 to 301.
std::string siteText()
{
    std::string presets;
    for (int no = 1; no <= kPresets; ++no) {
        // The std::string in the middle is needed: the comma and the raw literal are both plain
        // character pointers, which cannot be added.
        presets += (no > 1 ? "," : "") + std::string(R"({"no": )") + std::to_string(no) + R"(, "name": "Preset place )"
            + std::to_string(no) + R"(", "pan": )" + std::to_string(no % 350 + 1) + R"(, "tilt": 10, "zoom": 1})";
    }
    return R"({"devices": [{"id": "D", "guid": "dev-d", "category": "IPC", "loginHandle": 1301, "channels": [
      {"no": 1, "guid": "ch-d1", "name": "Dome", "kind": "optical", "streams": {"main": {"w": 64, "h": 36, "fps": 5}},
       "presets": [)"
        + presets + R"(],
       "ptz": {"presets": {"support": true, "max": 300, "namesOnDevice": true}}}]}]})";
}

// A camera with fixed answers. Its device guid, channel guid, channel number and user id repeat
// the values in siteText() and have to stay equal to them for the camera to match the simulated
// dome.
class Camera final : public orvo7731::ICamera {
public:
    int GetElementType() const override { return ELEMENT_TYPE_CAMERA; }
    std::string GetID() const override { return "cam-d"; }
    std::string GetName() const override { return "Dome"; }
    std::string GetGroupID() const override { return "group-1"; }
    std::string GetResourceID() const override { return "res-d"; }
    std::string GetDeviceGuid() const override { return "dev-d"; }
    int GetSequence() const override { return 0; }
    bool IsOnline() const override { return true; }
    bool IsEnabled() const override { return true; }
    std::string GetExtInfo() const override { return {}; }
    std::string GetSourceText() const override { return "source-d"; }
    int GetChannelNo() const override { return 1; }
    std::string GetChannelID() const override { return "ch-d1"; }
    std::string GetDeviceID() const override { return "dev-d"; }
    int GetHighTempType() const override { return 0; }
    orvo7731::CameraInfo GetCameraInfo() const override { return {}; }
    int GetTempDeviceType() const override { return 0; }
    orvo7731::PreviewConfig GetPreviewConfig() const override { return {}; }
    orvo7731::CameraDeviceInfo GetDeviceInfo() const override { return {}; }
    orvo7731::CameraParam GetCameraParam() const override
    {
        orvo7731::CameraParam param;
        param.strDeviceID = "dev-d";
        return param;
    }
    // The same number as the device's "loginHandle" in siteText().
    int GetDeviceUserID() const override { return 1301; }
    // This setter and the three after it refuse and change nothing, so the camera stays the same
    // through the run.
    bool SetPreviewStreamType(int) override { return false; }
    bool SetPreviewMode(int) override { return false; }
    bool SetAutoStream(bool) override { return false; }
    bool SetRVStreamOpen(bool) override { return false; }
    bool IsRVStreamOpen() const override { return false; }
    // Both state getters hand out pointers to members, which are valid only as long as the camera
    // lives.
    orvo7731::PtzState* GetPtzState() override { return &m_ptz; }
    orvo7731::CameraPTZState* GetCameraPTZState() override { return &m_state; }
    int GetThermalFlag() const override { return 0; }

private:
    orvo7731::PtzState m_ptz;
    orvo7731::CameraPTZState m_state;
};

// Points the simulated site's state at a file in a temporary directory and then loads the dome.
struct Site {
    Site()
    {
        simsite::State::instance().setPath(QDir(dir.path()).filePath("site-state.json").toStdString());
        simsite::Site::instance().loadText(siteText());
    }
    // As a member it is created before the constructor's body runs, so its path is ready there.
    // The directory is removed when this object is destroyed.
    QTemporaryDir dir;
};

void PTZControlWnd_FillPresetTable300(benchmark::State& state)
{
    // The library may call this function several times while it looks for an iteration count.
    // Being static, the site is loaded once and its directory lasts until the program ends.
    static Site site;
    // Declared before the panel, which is given its address, so the camera is destroyed after it.
    Camera camera;
    CPTZControlWnd panel(nullptr, false);
    // Done before the loop, so the cost of choosing the camera is not measured.
    panel.setCamera(&camera);
    for (auto _ : state) {
        panel.OnUpdateTable();
        benchmark::DoNotOptimize(panel.getPresetCount());
    }
    // Checked after the loop to stay out of the timing. An empty or partly filled table is
    // reported as an error and not as a fast result.
    if (panel.getPresetCount() != kPresets)
        state.SkipWithError("the table does not hold the dome's presets");
}
BENCHMARK(PTZControlWnd_FillPresetTable300)->Unit(benchmark::kMicrosecond);

void QTableWidget_Fill300(benchmark::State& state)
{
    // The pixmaps are never filled or painted; they only stand in as icon data of a plausible
    // size.
    const QPixmap call(24, 24);
    const QPixmap clear(24, 24);
    const QPixmap save(24, 24);
    const QBrush online(QColor(0xE0, 0xE0, 0xE0));
    QTableWidget table(0, 3);
    for (auto _ : state) {
        // Dropping to zero rows deletes the items of the pass before, so each pass fills an empty
        // table. That clearing is part of the measured time.
        table.setRowCount(0);
        table.setRowCount(kPresets);
        for (int row = 0; row < kPresets; ++row) {
            // Pads to at least two digits: row 0 gives "01" and row 299 gives "300".
            auto* number = new QTableWidgetItem(QString::asprintf("%02d", row + 1));
            auto* name = new QTableWidgetItem(QStringLiteral("Preset place ") + QString::number(row + 1));
            auto* operation = new QTableWidgetItem;
            // One cell carries all three icons, each under its own role above Qt::UserRole, so
            // none replaces another.
            operation->setData(Qt::UserRole + 1, call);
            operation->setData(Qt::UserRole + 2, clear);
            operation->setData(Qt::UserRole + 3, save);
            for (QTableWidgetItem* item : { number, name, operation })
                item->setForeground(online);
            // setItem() hands the item over to the table, which is why nothing here deletes it.
            table.setItem(row, 0, number);
            table.setItem(row, 1, name);
            table.setItem(row, 2, operation);
        }
        benchmark::DoNotOptimize(table.rowCount());
    }
}
BENCHMARK(QTableWidget_Fill300)->Unit(benchmark::kMicrosecond);

} // namespace
