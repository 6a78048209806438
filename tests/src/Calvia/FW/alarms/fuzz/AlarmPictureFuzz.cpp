// Arbitrary alarm and picture pushes through the real-time alarm model, and
// what the pictures panel and its panes would do with the rows they give;
// arbitrary picture ids through their splitting. The first byte chooses:
//   0 an "alarmMessage" body (JSON text), 1 an "alarmImage" body,
//   2 a picture id, 3 a pane's identity and an alarm's picture roles, four
//   texts separated by line feeds.
// The model keeps its bounds, the panel's plan stays inside its lists, a
// pane never shows a code that is no code nor waits with an address. A
// broken rule traps.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <QtCore/QtGlobal>
#include <QtWidgets/QApplication>

#include <cjson/cJSON.h>
#include <easylogging++.h>

#include "Common/Protocol/JSONStruct/WebSocket/AlarmNotifyJSONStruct.h"
#include "src/Calvia/FW/alarms/AlarmModel.h"
#include "src/Calvia/FW/alarms/AlarmPictureRules.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"

namespace {

constexpr std::size_t kModeOffset = 0;
constexpr std::size_t kPayloadOffset = 1;
constexpr int kPanes = 4;
// The list is emptied at this many rows: a thousand rows make each input
// slow, and a hundred still pass the 50 newest picture rows.
constexpr int kRowsBeforeClearing = 100;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

clientframework::CAlarmModel& model()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // A fixed zone: without TZ the C library reads the zone file again
        // for every local time the model formats.
        qputenv("TZ", "UTC");
        qInstallMessageHandler(quiet);
        // Every invalid code text is logged; writing the lines would cost
        // more than the input.
        el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app);
    static clientframework::CAlarmModel* alarms = new clientframework::CAlarmModel;
    return *alarms;
}

void checkPane(const std::string& guid, const std::string& url, const std::string& current)
{
    using clientframework::PictureLoadAction;
    const PictureLoadAction action = clientframework::DecidePictureLoad(guid, url, current);
    if (action == PictureLoadAction::ShowCode)
        check(clientframework::IsPictureResultCode(url));
    if (action == PictureLoadAction::WaitForUrl)
        check(url.empty() && !guid.empty() && guid.front() == '2');
    if (action == PictureLoadAction::Clear)
        check(guid.empty() && url.empty());
    if (action == PictureLoadAction::Unchanged)
        check(url == current && !url.empty());
}

// What the panel would hand its panes for these roles, tab and pop-up.
void checkPanel(const QString& images, const QString& urls, const QString& codes)
{
    for (const bool keepSecondFree : {false, true}) {
        const clientframework::AlarmPicturePlan plan =
            clientframework::PlanAlarmPictures(images, urls, codes, keepSecondFree);
        check(!(plan.checkCodes && plan.showPictures));
        check(plan.realCount == images.split(QStringLiteral("##"), Qt::KeepEmptyParts).size());
        if (plan.showPictures) {
            check(plan.count >= 1);
            check(plan.count <= plan.images.size() && plan.count <= plan.urls.size());
            for (int i = 0; i < kPanes; ++i) {
                const QString image = i < plan.images.size() ? plan.images.at(i) : QString();
                const QString url = i < plan.urls.size() ? plan.urls.at(i) : QString();
                checkPane(image.toStdString(), url.toStdString(), std::string());
            }
        }
        Base::Error::ErrorCode last;
        const clientframework::AlarmPicInfoState state = clientframework::DecidePictureCodes(codes, last);
        check(!codes.isEmpty() || state == clientframework::AlarmPicInfoState::NoPicture);
    }
}

void checkRow(const QModelIndex& index)
{
    check(index.isValid());
    checkPanel(index.data(clientframework::AlarmImageGuidsRole).toString(),
        index.data(clientframework::AlarmPictureUrlsRole).toString(),
        index.data(clientframework::AlarmPictureCodesRole).toString());
}

void push(const std::string& json, bool picture)
{
    clientframework::CAlarmModel& alarms = model();
    if (alarms.rowCount() >= kRowsBeforeClearing)
        alarms.clearAll();
    cJSON* root = cJSON_Parse(json.c_str());
    std::shared_ptr<protocol::IWebsocketData> body;
    std::string alarmGuid;
    if (picture) {
        auto image = std::make_shared<protocol::AlarmImageNotifyData>(root);
        alarmGuid = image->imageInfo.alarmGuid;
        body = image;
    } else {
        body = std::make_shared<protocol::AlarmMessageNotifyData>(root);
    }
    cJSON_Delete(root);
    alarms.onNotify({picture ? "alarmImage" : "alarmMessage", body});
    check(alarms.rowCount() <= clientframework::CAlarmModel::kMaxRows);
    if (alarms.rowCount() > 0)
        checkRow(alarms.index(0, 1));
    if (!alarmGuid.empty()) {
        const QModelIndex row = alarms.findAlarmIndex(QString::fromStdString(alarmGuid));
        if (row.isValid())
            checkRow(row);
    }
}

void splitId(const std::string& id)
{
    const QStringList fields = SplitPictureId(id);
    check(fields.size() >= 6);
    const QString text = QString::fromStdString(id);
    check(fields.last() == (text.size() > 109 ? text.mid(109) : QString()));
    const QString head = QStringList(fields.mid(0, fields.size() - 1)).join(QLatin1Char('-'));
    const QString first = text.left(108);
    check(head.startsWith(first));
    for (int i = first.size(); i < head.size(); ++i)
        check(head.at(i) == QLatin1Char('-')); // the padding's separators
}

std::string part(const std::string& text, std::size_t& from)
{
    const std::size_t end = text.find('\n', from);
    const std::string piece = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? text.size() : end + 1;
    return piece;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size <= kModeOffset)
        return 0;
    const std::string payload(reinterpret_cast<const char*>(data) + kPayloadOffset, size - kPayloadOffset);
    switch (data[kModeOffset] % 4) {
    case 0:
        push(payload, false);
        break;
    case 1:
        push(payload, true);
        break;
    case 2:
        splitId(payload);
        break;
    default: {
        std::size_t from = 0;
        const std::string guid = part(payload, from);
        const std::string url = part(payload, from);
        const std::string images = part(payload, from);
        const std::string rest = payload.substr(from);
        checkPane(guid, url, url);
        checkPane(guid, url, std::string());
        checkPanel(QString::fromStdString(images), QString::fromStdString(url), QString::fromStdString(rest));
        break;
    }
    }
    return 0;
}
