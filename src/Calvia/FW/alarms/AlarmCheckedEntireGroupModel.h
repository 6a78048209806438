#pragma once

// The checkable tree of alarm and event sources of the log search columns:
// the groups at the top, their cameras below, each with a check box, under
// a checkable "All" header. The check state lives under the toolkit's check
// role (360); Qt::CheckStateRole reads and writes it.

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QMap>

#include "platform/Dorvane/EncodeLogicModel.h"

namespace clientframework {

class CAlarmCheckedEntireGroupModel final : public Dorvane::CEncodeLogicModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmCheckedEntireGroupModel)

public:
    static constexpr int kCheckRole = 360;

    CAlarmCheckedEntireGroupModel(std::shared_ptr<orvo7731::IGroupManager> groupManager, QObject* parent);
    ~CAlarmCheckedEntireGroupModel() override = default;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(
        int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

    // The GUIDs of the checked cameras (UTF-8), group by group in row order;
    // a camera in two groups is listed for each group it is checked in.
    std::vector<std::string> checkedCameraGuids() const;
    // Whether a group row is checked (partly checked does not count).
    bool hasCheckedGroup() const;

private:
    // The values of the "All" header by role (the logic model keeps none).
    QMap<int, QVariant> m_header;
};

} // namespace clientframework
