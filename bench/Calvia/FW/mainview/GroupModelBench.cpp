// The main view's group tree for 1,000 devices of four channels in 64
// groups: the model built over its group manager, its rows given their
// icons, shown in a tree view and read once over the roles the view and its
// delegate ask for (0, 1, 436, 437, 466); against a Qt standard item model
// in a tree view given the same rows, icons and tips and read the same way.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QResource>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include <benchmark/benchmark.h>

#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "tests/src/Calvia/FW/mainview/tree/FakeGroups.h"

namespace {

// Times building, decorating and reading a group tree of 4,000 cameras, with the client's model
// and with a standard item model. site() makes the groups and cameras once per benchmark call,
// outside the timing, and each round then builds a new model and view over them. The view is
// expanded but never shown, so readAll() does the reading that painting would cause. main() must
// create the application and register the pictures before the benchmarks run.
constexpr int kDevices = 1000;
constexpr int kChannels = 4;
constexpr int kGroups = 64;
const int kReadRoles[] = { Qt::DisplayRole, Qt::DecorationRole, 436, 437, 466 };

const QString kTree = QStringLiteral(":/Orvo7731/Tree/Images/Public/Control/Tree/");
const QString kMain = QStringLiteral(":/Orvo7731/MainView/Images/MainView/");

// Devices go to the groups in turn. As 1000 = 15 * 64 + 40, the first 40 groups get 16 devices (64
// cameras) and the other 24 get 15 (60 cameras).
std::shared_ptr<treefake::Manager> site()
{
    auto manager = std::make_shared<treefake::Manager>();
    for (int g = 0; g < kGroups; ++g)
        manager->addGroup("G" + std::to_string(g));
    for (int d = 0; d < kDevices; ++d) {
        for (int c = 0; c < kChannels; ++c) {
            auto camera
                = manager->addCamera(manager->groups[d % kGroups], "D" + std::to_string(d) + "-" + std::to_string(c));
            // Devices 0, 7, 14 and so on are offline with all four channels: 143 devices, or 572
            // cameras.
            camera->online = (d % 7) != 0;
        }
    }
    return manager;
}

// Reads every row once over the roles, as a painting view does.
std::size_t readAll(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    // Counts the valid answers, including those of the rows below. A row without children ends the
    // recursion.
    std::size_t seen = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        for (int role : kReadRoles)
            seen += model.data(index, role).isValid() ? 1 : 0;
        seen += readAll(model, index);
    }
    return seen;
}

void GroupModel_BuildAndRead(benchmark::State& state)
{
    const auto manager = site();
    for (auto _ : state) {
        CMainViewGroupModel model(manager, nullptr, true);
        for (int g = 0; g < model.rowCount(); ++g) {
            const QModelIndex group = model.index(g, 0);
            // The model's rows get their icons through its own calls, as the counterpart of the
            // setIcon and setData calls in the other benchmark.
            model.SetGroupIcon(group, false);
            for (int c = 0; c < model.rowCount(group); ++c)
                model.UpdateCameraState(model.index(c, 0, group), false, false, false, false, QString());
        }
        // Declared after the model, so it is destroyed first and never refers to a deleted model.
        QTreeView view;
        view.setModel(&model);
        view.expandAll();
        benchmark::DoNotOptimize(readAll(*view.model()));
    }
}
BENCHMARK(GroupModel_BuildAndRead)->Unit(benchmark::kMillisecond);

void StandardItemModel_BuildAndRead(benchmark::State& state)
{
    const auto manager = site();
    for (auto _ : state) {
        QStandardItemModel model;
        for (const auto& group : manager->groups) {
            auto* groupItem = new QStandardItem(QString::fromStdString(group->name));
            groupItem->setIcon(QIcon(kTree + "Group.svg"));
            // Each group made by site() has cameras, so the picture for an empty group is not
            // chosen here.
            groupItem->setData(QPixmap(kMain + (group->elements.empty() ? "Play_dis.svg" : "PlaywithBg.svg")), 437);
            groupItem->setData(QStringLiteral("ViewAllCamerasInGroup"), 467);
            for (const auto& element : group->elements) {
                // The cast holds because site() adds elements only through addCamera.
                const auto* camera = static_cast<const treefake::Camera*>(element.get());
                auto* item = new QStandardItem(QString::fromStdString(camera->name));
                item->setIcon(QIcon(kTree + (camera->online ? "Camera.svg" : "CameraOffline.svg")));
                item->setData(QPixmap(kMain + "PlaywithBg.svg"), 436);
                item->setData(QPixmap(kTree + "MorewithBg.svg"), 437);
                item->setData(QStringLiteral("Preview"), 466);
                // Role 467 is stored but is not among the roles that readAll() asks for.
                item->setData(QStringLiteral("More"), 467);
                groupItem->appendRow(item);
            }
            // The group joins the model with its cameras already attached, so the model announces
            // one insertion for each group.
            model.appendRow(groupItem);
        }
        QTreeView view;
        view.setModel(&model);
        view.expandAll();
        benchmark::DoNotOptimize(readAll(*view.model()));
    }
}
BENCHMARK(StandardItemModel_BuildAndRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A platform chosen by the caller is kept. The variable must be set before QApplication is
    // constructed, which reads it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The ":/Orvo7731/" paths resolve only once this resource is registered.
    QResource::registerResource(QString::fromUtf8(ATELON_TREE_PICTURES));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
