// The permission trees over 256 cameras in 16 groups, against the service
// started in this process: showUserPermissions of an operator who holds
// preview on every camera, and onUiSelectChanged building the camera tree
// of preview; against filling a bare QStandardItemModel with the same rows
// and check states (no requests).

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QtCore/QTemporaryDir>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include "bench/Calvia/FW/ServiceLogin.h"
#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/Contract/SessionCodec.h"
#include "Common/Protocol/JSONStruct/HTTP/SessionJSONStruct.h"
#include "platform/Base/TimeUtil.h"
#include "platform/Caddon/Control.h"
#include "platform/Caddon/Credential.h"
#include "platform/Caddon/Service.h"
#include "platform/Caddon/Store.h"
#include "platform/Ostrel/SQLite3Conn.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/CommunicationLibraries.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/NetworkComm/UserManagementComm.h"
#include "src/Calvia/FW/logical/ServerTime.h"
#include "src/Calvia/FW/logical/SessionManager.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/login/PermissionCode.h"
#include "src/Calvia/FW/login/UserPmsDestModel.h"
#include "src/Calvia/FW/login/UserPmsModel.h"
#include "tests/platform/Caddon/acceptance/AcceptanceSupport.h"
#include "tests/src/Calvia/FW/utilities/UserDataFixture.h"

namespace {

// Times filling the client's two permission models against a plain Qt model holding the same
// number of rows. main() logs in to a service running in this process, prepare() writes the groups
// and cameras into its store and creates one operator through the client's own calls, and only
// then is g_site set for the benchmarks to read. The camera tree needs the function model filled
// for that operator first, as its source. At the end the log-out comes before the service stops,
// and the client runtime stops last.
constexpr int kGroups = 16;
constexpr int kCamerasPerGroup = 16;
// Joined with kPermissionModule into one code text. The operator's entries, the camera tree and
// the bare model all use that text, so they agree on what is selected.
constexpr int kPreview = 6;

// Lives in main() for the whole run. worker comes from the user configuration and is not deleted
// here.
struct Site {
    acceptance::CServiceRun service;
    QTemporaryDir root;
    UserInfoRecord* worker = nullptr;
    std::string preview;
    std::vector<std::string> cameras;
    int functionRows = 0;
};
// Null until prepare() has succeeded. The benchmarks use it without a check, so it must be set
// before they run.
Site* g_site = nullptr;

// The kind letter keeps groups, cameras and resources apart where they share a number: guidOf("A",
// 3) gives {BEA0000-0000-4000-8000-000000000003}. The result is 37 characters, well within the
// buffer.
std::string guidOf(const char* kind, int n)
{
    char text[64];
    std::snprintf(text, sizeof text, "{BE%s0000-0000-4000-8000-%012d}", kind, n);
    return text;
}

// Stops at the first step that fails and returns false, on which main() ends with exit code 1
// before a benchmark has run.
bool prepare(Site& site)
{
    if (!benchsupport::LogInToOwnService(site.service, site.root))
        return false;
    clientframework::CUserConfig* config = CClientConfigMgr::Instance()->getUserConfig();

    // 16 groups of 16 cameras straight into the store.
    const bool stored = caddon::detail::CurrentService()->store()->Write("BenchGroups", [&site](Ostrel::CSQLite3Conn& db) {
        // A failed insert makes the callback return false at once, and prepare() gives up when
        // Write reports that.
        for (int g = 0; g < kGroups; ++g) {
            const std::string group = guidOf("A", g);
            // Values bind to the question marks by position, so they must be pushed in the order
            // of the column list.
            Ostrel::CSQLite3Params params;
            params.push_back(group);
            params.push_back("group " + std::to_string(g));
            params.push_back(g);
            if (!db.Execute("INSERT INTO groups(guid, name, sequence, element_type) VALUES(?, ?, ?, 1)", params))
                return false;
            for (int c = 0; c < kCamerasPerGroup; ++c) {
                // Numbers the cameras across all groups: group 2, camera 3 is 2 * 16 + 3 = 35, and
                // the last is 255. The sequence pushed below is c, which starts again at 0 in each
                // group.
                const int n = g * kCamerasPerGroup + c;
                Ostrel::CSQLite3Params element;
                element.push_back(guidOf("B", n));
                element.push_back(group);
                element.push_back("camera " + std::to_string(n));
                element.push_back(c);
                element.push_back(guidOf("C", n));
                if (!db.Execute("INSERT INTO elements(guid, group_guid, name, type, sequence, resource_guid) "
                                "VALUES(?, ?, ?, 1, ?, ?)",
                        element))
                    return false;
                // Kept in the order of n, because BM_BareModels finds a camera by the same
                // formula.
                site.cameras.push_back(guidOf("B", n));
            }
        }
        return true;
    });
    if (!stored)
        return false;

    site.preview = protocol::contract::PermissionCodeText(protocol::contract::kPermissionModule, kPreview);
    // The bare code comes first, then one key for each camera that joins it with the code: 1 + 256
    // = 257 entries.
    std::vector<std::string> entries{site.preview};
    for (const std::string& camera : site.cameras)
        entries.push_back(clientframework::makeResourceKey(camera, site.preview));
    // The record must exist before it can be given a password and permissions, so the null check
    // stands first in the condition below.
    site.worker = config->insertUserRecord("worker", std::string(), kLocalOperator);
    if (!site.worker || !site.worker->addUser("worker", protocol::contract::PasswordDigest("0per-pass"), kLocalOperator)
        || !site.worker->modifyUserPermissions(entries))
        return false;
    // Counts the seeded permissions marked for operators, which gives the bare model its number of
    // function rows.
    for (const auto& item : protocol::contract::PermissionSeed())
        site.functionRows += item.operators ? 1 : 0;
    return true;
}

void BM_ShowUserPermissions(benchmark::State& state)
{
    // Built once outside the loop, so its construction is not timed. Each round fills the model
    // that the round before left behind.
    clientframework::CUserPmsModel functions(nullptr, true);
    for (auto _ : state) {
        functions.showUserPermissions(g_site->worker);
        benchmark::DoNotOptimize(functions.rowCount());
    }
    state.counters["rows"] = functions.rowCount();
}
BENCHMARK(BM_ShowUserPermissions)->Unit(benchmark::kMillisecond);

void BM_CameraTreeOfOneCode(benchmark::State& state)
{
    clientframework::CUserPmsModel functions(nullptr, true);
    clientframework::CUserPmsDestModel resources(nullptr, true);
    // The source is set and filled before the loop, which leaves only the rebuilding of the camera
    // tree in the timing.
    resources.setSourceModel(&functions);
    functions.showUserPermissions(g_site->worker);
    for (auto _ : state) {
        resources.onUiSelectChanged(kLocalOperator, g_site->preview);
        benchmark::DoNotOptimize(resources.rowCount());
    }
    // Counts top-level rows only; the cameras below them are not included.
    state.counters["groups"] = resources.rowCount();
}
BENCHMARK(BM_CameraTreeOfOneCode)->Unit(benchmark::kMillisecond);

// The same function rows and camera tree, with their check states, filled
// into bare models from lists already at hand.
void BM_BareModels(benchmark::State& state)
{
    // Holds the key of every camera, so each lookup below succeeds and all boxes end up checked.
    // The lookup is there for its cost.
    std::set<std::string> selected;
    for (const std::string& camera : g_site->cameras)
        selected.insert(clientframework::makeResourceKey(camera, g_site->preview));
    QStandardItemModel functions;
    QStandardItemModel resources;
    for (auto _ : state) {
        // Clearing is part of the timed round, so from the second round on it includes deleting
        // the items of the round before.
        functions.removeRows(0, functions.rowCount());
        for (int r = 0; r < g_site->functionRows; ++r) {
            auto* row = new QStandardItem(QStringLiteral("function"));
            row->setCheckable(true);
            row->setCheckState(Qt::Checked);
            functions.appendRow(row);
        }
        resources.removeRows(0, resources.rowCount());
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new QStandardItem(QStringLiteral("group"));
            for (int c = 0; c < kCamerasPerGroup; ++c) {
                // The key is built again for each camera inside the timing. Group 15, camera 15
                // reads index 255, the last one.
                const std::string key =
                    clientframework::makeResourceKey(g_site->cameras[g * kCamerasPerGroup + c], g_site->preview);
                auto* camera = new QStandardItem(QStringLiteral("camera"));
                camera->setData(QString::fromStdString(key), Qt::UserRole + 1);
                camera->setCheckable(true);
                camera->setCheckState(selected.count(key) ? Qt::Checked : Qt::Unchecked);
                // The cameras are attached while the group is still outside the model, so the
                // model announces one inserted row per group and not one per camera.
                group->appendRow(camera);
            }
            group->setCheckable(true);
            group->setCheckState(Qt::Checked);
            resources.appendRow(group);
        }
        benchmark::DoNotOptimize(resources.rowCount());
    }
}
BENCHMARK(BM_BareModels)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin in the QApplication constructor, so this must come before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Site site;
    if (!prepare(site)) {
        std::fprintf(stderr, "Failed to prepare the service for the benchmark.\n");
        return 1;
    }
    // Set only after prepare() succeeded, so the benchmarks find a complete site.
    g_site = &site;
    benchmark::RunSpecifiedBenchmarks();
    // The log-out comes while the service is still running and can answer it.
    CClientConfigMgr::Instance()->getUserConfig()->logout();
    site.service.stop();
    acceptance::stopClientRuntime();
    return 0;
}
