// The resource page's models for 1,000 groups of 16 cameras: the group
// tree's model built over the scripted group source and read once, then one
// group's cameras put into the resource table (its area model in the table's
// combination, seen through the multi-column filter proxy) and every cell of
// the table read; against a Qt standard item model with the same group rows
// and camera children, and a standard table model of the same cameras seen
// through a QSortFilterProxyModel, read the same way. A third run measures
// the group delegate's own reading of the source, which only the first side
// has.

#include <string>
#include <vector>

#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QStandardItemModel>

#include <benchmark/benchmark.h>

#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Glimmet/CombinationModel.h"
#include "platform/Glimmet/MutilColumnFilterProxyModel.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "src/Calvia/FW/resources/GroupListModel.h"
#include "src/Calvia/FW/resources/GroupResModel.h"
#include "tests/platform/Quarrin/ScriptedGroups.h"

namespace {

namespace sg = scriptedgroups;

constexpr int kGroups = 1000;
constexpr int kCameras = 16;
constexpr int kShownGroup = 500;
constexpr int kColumns = 5;

std::string groupGuid(int g)
{
    return "{G" + std::to_string(g) + "}";
}

void installSite()
{
    sg::install();
    std::vector<quarrin::GroupRecord> groups;
    groups.reserve(kGroups);
    for (int g = 0; g < kGroups; ++g) {
        quarrin::GroupRecord group = sg::group(groupGuid(g), "Group " + std::to_string(g), g);
        for (int c = 0; c < kCameras; ++c) {
            const std::string id = "{C" + std::to_string(g) + "-" + std::to_string(c) + "}";
            quarrin::GroupElementRecord camera = sg::camera(id, "Camera " + std::to_string(c), c);
            camera.groupGuid = group.guid;
            group.elements.push_back(camera);
        }
        groups.push_back(group);
    }
    sg::setGroups(groups);
}

std::size_t readTree(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    std::size_t seen = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        seen += model.data(index, Qt::DisplayRole).isValid() ? 1 : 0;
        seen += readTree(model, index);
    }
    return seen;
}

std::size_t readTable(const QAbstractItemModel& model)
{
    std::size_t seen = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            const QModelIndex index = model.index(row, column);
            seen += model.data(index, Qt::DisplayRole).isValid() ? 1 : 0;
            seen += model.data(index, Qt::CheckStateRole).isValid() ? 1 : 0;
        }
    }
    return seen;
}

void GroupResourceModels_TreeAndTable(benchmark::State& state)
{
    installSite();
    quarrin::CGroupManagerDeletage delegate;
    for (auto _ : state) {
        clientframework::CGroupResModel tree(Dorvane::LogicNodeParam{0, 1, std::string(), 1, 0, 0});
        benchmark::DoNotOptimize(readTree(tree));
        Dorvane::CEncodeLogicModel logic(delegate.GetSharedManager(), nullptr, Dorvane::LogicNodeParam{});
        clientframework::CGroupListModel table;
        Glimmet::CMutilColumnFilterProxyModel proxy;
        proxy.setSourceModel(&table);
        for (QAbstractItemModel* model : logic.FindAreaModelByAreaID(groupGuid(kShownGroup))->GetAllModels())
            table.AddModel(model);
        benchmark::DoNotOptimize(readTable(proxy));
    }
    sg::uninstall();
}
BENCHMARK(GroupResourceModels_TreeAndTable)->Unit(benchmark::kMillisecond);

// The share of the first side that is the group delegate reading the
// scripted source (the standard models have no such step).
void GroupDelegate_Load(benchmark::State& state)
{
    installSite();
    for (auto _ : state) {
        quarrin::CGroupManagerDeletage delegate;
        std::vector<std::shared_ptr<orvo7731::IGroup>> groups;
        delegate.GetSharedManager()->getAllGroups(groups);
        benchmark::DoNotOptimize(groups.size());
    }
    sg::uninstall();
}
BENCHMARK(GroupDelegate_Load)->Unit(benchmark::kMillisecond);

void StandardItemModels_TreeAndTable(benchmark::State& state)
{
    for (auto _ : state) {
        QStandardItemModel tree;
        for (int g = 0; g < kGroups; ++g) {
            auto* group = new QStandardItem(QStringLiteral("Group %1").arg(g));
            for (int c = 0; c < kCameras; ++c)
                group->appendRow(new QStandardItem(QStringLiteral("Camera %1").arg(c)));
            tree.appendRow(group);
        }
        benchmark::DoNotOptimize(readTree(tree));
        QStandardItemModel table(0, kColumns);
        for (int c = 0; c < kCameras; ++c) {
            QList<QStandardItem*> row;
            auto* check = new QStandardItem;
            check->setCheckable(true);
            check->setCheckState(Qt::Unchecked);
            row << check << new QStandardItem(QStringLiteral("Camera %1").arg(c))
                << new QStandardItem(QStringLiteral("127.0.10.1:8000")) << new QStandardItem(QStringLiteral("SN"))
                << new QStandardItem;
            table.appendRow(row);
        }
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&table);
        benchmark::DoNotOptimize(readTable(proxy));
    }
}
BENCHMARK(StandardItemModels_TreeAndTable)->Unit(benchmark::kMillisecond);

} // namespace
