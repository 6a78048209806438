// One second of real-time temperatures on the live-view page: 16 thermal
// channels, each pushing one message of 3 rules (maximum, minimum and
// average measured), through the page's three operations as the temperature
// data manager calls them, to 16 tiles showing their temperature tables and
// to the 6 automatic curves; against the same rows written into 16
// QTableWidgets and the same points appended to 6 QVectors.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QPointF>
#include <QtCore/QVector>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableWidget>

#include <benchmark/benchmark.h>

#include "platform/Dorvane/PermissionManager.h"
#include "platform/orvo7731/IUserConfig.h"
#include "src/Calvia/FW/mainview/MWController.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "src/Calvia/FW/mainview/MainViewLiveViewPlugin.h"
#include "src/Calvia/FW/mainview/MainViewMulit.h"
#include "src/Calvia/FW/playwindow/StreamPlayWindow.h"
#include "src/Calvia/FW/playwindow/TempPreviewWindow.h"
#include "tests/src/Calvia/FW/mainview/tree/FakeGroups.h"

namespace {

// Times the handling of one second of temperature messages by the live-view page and by plain Qt
// widgets. second() makes the messages while the clock is paused, with device ids and channel
// numbers that match the cameras set up in Page. Page puts together the permission user, the
// groups, the model, the plugin and the tiles, starts a preview for each camera and subscribes
// last. Each timed round then hands every message to the tables, to the curve series and to the
// curve points, in that order. The widget benchmark finds rows by rule name and appends points for
// the first channels only.
constexpr int kChannels = 16;
constexpr int kRules = 3;
// Used by the widget benchmark alone; the page reports its own number of drawn curves as a
// counter.
constexpr int kCurves = 6;

using clientframework::RealtimeChannelTemp;
using clientframework::RealtimeRuleTemp;
using clientframework::RealtimeTempItem;

// A thermal channel of its own device, measuring on its own channel.
class ThermalCamera final : public orvo7731::ICamera {
public:
    // In the initialisers the name outside the brackets is the member and the one inside is the
    // parameter. The device is not passed in and stays empty until it is assigned.
    ThermalCamera(std::string id, std::string name, std::string group)
        : id(std::move(id))
        , name(std::move(name))
        , group(std::move(group))
    {
    }

    int GetElementType() const override { return type; }
    std::string GetID() const override { return id; }
    std::string GetName() const override { return name; }
    std::string GetGroupID() const override { return group; }
    std::string GetResourceID() const override { return "R-" + id; }
    std::string GetDeviceGuid() const override { return device; }
    int GetSequence() const override { return 0; }
    bool IsOnline() const override { return online; }
    bool IsEnabled() const override { return enabled; }
    std::string GetExtInfo() const override { return std::string(); }
    std::string GetSourceText() const override { return id; }
    int GetChannelNo() const override { return channel; }
    std::string GetChannelID() const override { return "R-" + id; }
    std::string GetDeviceID() const override { return device; }
    int GetHighTempType() const override { return highTempType; }
    // Built anew from the current fields on each call, so later changes to the camera do not reach
    // a copy already handed out. The stream channel and the channel number are the same here.
    orvo7731::CameraInfo GetCameraInfo() const override
    {
        orvo7731::CameraInfo info;
        info.strGroupID = group;
        info.strCameraID = id;
        info.strDeviceID = device;
        info.strCameraName = name;
        info.iStreamChannelNo = channel;
        info.iChannelNo = channel;
        info.iThermalFlag = 1;
        return info;
    }
    int GetTempDeviceType() const override { return tempDeviceType; }
    orvo7731::PreviewConfig GetPreviewConfig() const override { return preview; }
    orvo7731::CameraDeviceInfo GetDeviceInfo() const override { return orvo7731::CameraDeviceInfo(); }
    orvo7731::CameraParam GetCameraParam() const override { return orvo7731::CameraParam(); }
    int GetDeviceUserID() const override { return userId; }
    bool SetPreviewStreamType(int streamType) override
    {
        return write([&] { preview.iStreamType = streamType; });
    }
    bool SetPreviewMode(int previewMode) override
    {
        return write([&] { preview.iPreviewMode = previewMode; });
    }
    bool SetAutoStream(bool autoStream) override
    {
        return write([&] { preview.bAutoStream = autoStream; });
    }
    // The comma expression stores the state and then returns true. Unlike the preview setters it
    // does not go through write(), so it is neither counted nor refused.
    bool SetRVStreamOpen(bool open) override { return rawOpen = open, true; }
    bool IsRVStreamOpen() const override { return rawOpen; }
    // Points into this object, so it is valid only as long as the camera lives.
    orvo7731::PtzState* GetPtzState() override { return &ptz; }
    int GetThermalFlag() const override { return 1; }

    std::string id, name, group, device;
    int type = orvo7731::IElement::ELEMENT_TYPE_CAMERA;
    bool online = true, enabled = true, rawOpen = false;
    int channel = 1, highTempType = 0, tempDeviceType = 1, userId = -1;
    orvo7731::PreviewConfig preview;
    orvo7731::PtzState ptz;
    // When false, the preview setters return false and leave the configuration as it was, though
    // the attempt is still counted in writes.
    bool writable = true;
    int writes = 0;

private:
    // Common path of the three preview setters. It counts the attempt first and applies the change
    // only if writing is allowed.
    template <typename F> bool write(F change)
    {
        ++writes;
        if (!writable)
            return false;
        change();
        return true;
    }
};


// Carries the same measurements in two forms: records with device, channel and time for the tables
// and curve points, and one channel entry with its rules for the curve series.
struct Message {
    std::vector<RealtimeRuleTemp> records;
    RealtimeChannelTemp channel;
};

// The 16 messages of one second (values change from second to second).
std::vector<Message> second(int s)
{
    std::vector<Message> out;
    for (int c = 0; c < kChannels; ++c) {
        Message m;
        // Must equal the device that Page gives to camera c, and the channel number below must
        // equal the camera's default of 1.
        m.channel.deviceId = "DEV-" + std::to_string(c);
        m.channel.channelNo = 1;
        for (int r = 0; r < kRules; ++r) {
            RealtimeRuleTemp record;
            record.deviceId = m.channel.deviceId;
            record.channelNo = 1;
            record.ruleName = "Rule" + std::to_string(r + 1);
            // Each second lies 1000 ms after the one before. The cast makes the multiplication 64
            // bits wide, so a large s does not overflow an int.
            record.timeMs = 1700000000000 + std::int64_t(s) * 1000;
            // Channel 2, rule index 1, second 13 gives 20 + 2 + 1 + 0.3 = 23.3, so the items below
            // are 28.3, 18.3 and 23.3. The values repeat every ten seconds.
            const float base = 20.0f + c + r + (s % 10) * 0.1f;
            // Maximum, minimum and average, in this order; the widget benchmark takes its columns
            // 1 to 3 from these positions.
            record.items = { { base + 5, 0, 1 }, { base - 5, 1, 1 }, { base, 2, 1 } };
            m.channel.rules.emplace_back(record.ruleName, record.items);
            m.records.push_back(record);
        }
        out.push_back(std::move(m));
    }
    return out;
}

// An operator who may do everything.
struct EveryPermission final : orvo7731::IUserConfig {
    bool hasPermission(const std::string&) override { return true; }
};

// Members are destroyed in reverse order: the page first, then the plugin and the model it was
// given as a raw pointer, then the groups and the user.
struct Page {
    EveryPermission user;
    std::shared_ptr<treefake::Manager> manager = std::make_shared<treefake::Manager>();
    std::unique_ptr<CMainViewGroupModel> model;
    std::unique_ptr<clientframework::CMainViewLiveViewPlugin> plugin;
    std::unique_ptr<clientframework::CMainViewMulit> page;

    Page()
    {
        // The permission manager is shared by the whole process, and the library may call the
        // benchmark function several times, so an existing instance is used again.
        if (!Dorvane::CPermissionManager::Instance())
            Dorvane::CPermissionManager::CreateInstance();
        Dorvane::CPermissionManager::Instance()->init(&user);
        auto group = manager->addGroup("G");
        for (int c = 0; c < kChannels; ++c) {
            // The group is filled before the model is constructed over the manager.
            auto camera = std::make_shared<ThermalCamera>("CAM-" + std::to_string(c), "Camera " + std::to_string(c), "G");
            camera->device = "DEV-" + std::to_string(c);
            camera->preview.iPreviewMode = 1; // the temperature table
            camera->tempDeviceType = 0;
            group->elements.push_back(camera);
        }
        model = std::make_unique<CMainViewGroupModel>(manager, nullptr, true);
        plugin = std::make_unique<clientframework::CMainViewLiveViewPlugin>(model.get());
        page = std::make_unique<clientframework::CMainViewMulit>(0, nullptr);
        page->SetGroupModel(model.get());
        QVector<CStreamPlayWindow*> tiles;
        // Makes 64 tiles, although only the first 16 get a camera. The window index equals the
        // position in the vector, so tile c shows camera c and can be found again by that index.
        for (int i = 0; i < 64; ++i) {
            auto* tile = new CStreamPlayWindow({}, {}, plugin.get(), nullptr, true);
            tile->SetWindowIndex(i);
            tiles << tile;
        }
        page->SetPlayWindows(tiles);
        page->GetLayoutController()->SelectSplitType(SplitTypeData::Split_4_16);
        page->resize(1600, 900);
        page->show();
        for (int c = 0; c < kChannels; ++c)
            tiles[c]->StartPreview("CAM-" + std::to_string(c));
        // Handles the events left pending by showing the page and starting the previews, so that
        // they do not fall into the first timed round.
        QApplication::processEvents();
        page->SubscribeRealtimeTemperatures();
    }
    // Takes the user out of the shared permission manager before the member it points to is
    // destroyed.
    ~Page() { Dorvane::CPermissionManager::Instance()->init(nullptr); }
};

void Page_OneSecondOfTemperatures(benchmark::State& state)
{
    Page page;
    // Keeps counting over the rounds, so each round's points lie one second after the last.
    int s = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        // Building the strings and vectors of the messages is kept out of the timing.
        state.PauseTiming();
        const std::vector<Message> messages = second(s++);
        state.ResumeTiming();
        for (const Message& m : messages) {
            page.page->UpdatePlayWindowTemperature(m.records);
            page.page->AddRealtimeCurveSeries(m.channel);
            // front() needs at least one record; second() puts kRules of them into each message.
            page.page->AppendRealtimeCurvePoints(m.records.front().timeMs, m.records);
        }
    }
    // Adds up the table rows after the run, counting 0 for a tile that is missing or has no table.
    // The counter shows whether the messages reached the tables.
    for (int c = 0; c < kChannels; ++c) {
        CStreamPlayWindow* tile = page.page->GetLayoutController()->GetPlayWindowByIndex(c);
        rows += tile && tile->GetTempTable() ? std::size_t(tile->GetTempTable()->RowCount()) : 0;
    }
    state.counters["rows"] = double(rows);
    state.counters["curves"] = page.page->GetCurveModel()->drawnCurveCount;
}
BENCHMARK(Page_OneSecondOfTemperatures)->Unit(benchmark::kMicrosecond);

void Widgets_OneSecondOfTemperatures(benchmark::State& state)
{
    QWidget holder;
    std::vector<QTableWidget*> tables;
    // Starts with no rows and four columns: the rule name and its three values. The holder is the
    // parent and deletes the tables.
    for (int c = 0; c < kChannels; ++c)
        tables.push_back(new QTableWidget(0, 4, &holder));
    std::vector<QVector<QPointF>> curves(kCurves);
    holder.resize(1600, 900);
    holder.show();
    int s = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::vector<Message> messages = second(s++);
        state.ResumeTiming();
        for (int c = 0; c < kChannels; ++c) {
            QTableWidget* table = tables[std::size_t(c)];
            const Message& m = messages[std::size_t(c)];
            for (const RealtimeRuleTemp& record : m.records) {
                const QString name = QString::fromStdString(record.ruleName);
                // Looks for the rule by its name from the top. In the first round nothing is found
                // and a row is added for each rule; later rounds find rule r at row r and add
                // nothing.
                int row = 0;
                while (row < table->rowCount() && table->item(row, 0)->text() != name)
                    ++row;
                if (row == table->rowCount()) {
                    table->insertRow(row);
                    table->setItem(row, 0, new QTableWidgetItem(name));
                    // The value cells must be created here, because the loop below sets their text
                    // without checking for null.
                    for (int col = 1; col < 4; ++col)
                        table->setItem(row, col, new QTableWidgetItem());
                }
                for (int col = 1; col < 4; ++col)
                    table->item(row, col)->setText(QString::number(record.items[std::size_t(col - 1)].value, 'f', 1));
            }
            // One point for each of the first six channels: the maximum of its first rule. Channel
            // 2 in second 0 gives 20 + 2 + 5 = 27.
            if (c < kCurves)
                curves[std::size_t(c)].append(QPointF(double(m.records.front().timeMs), m.records.front().items[0].value));
        }
    }
    benchmark::DoNotOptimize(curves.data());
}
BENCHMARK(Widgets_OneSecondOfTemperatures)->Unit(benchmark::kMicrosecond);

} // namespace
