#pragma once

// The groups with their encoding channels, each channel with a check box,
// under a column header "All" with a check box of its own. Used to choose
// channels (copying camera settings, alarm linkage) and as a plain channel
// model where a camera is looked up by its GUID.

#include <string>
#include <vector>

#include <QtCore/QHash>
#include <QtCore/QMap>

#include "platform/Dorvane/EncodeLogicModel.h"

namespace clientframework {

class CCheckedEncodeGroupModel : public Dorvane::CEncodeLogicModel {
    Q_OBJECT

public:
    // The role that holds a channel's check state, and the header's
    // check-box switch.
    static constexpr int kCheckRole = 360;
    static constexpr int kHeaderCheckBoxRole = 386;

    explicit CCheckedEncodeGroupModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

    // The element ids of the checked channel rows, in row order.
    std::vector<std::string> getCheckedElementIds() const;
    // Checks exactly the channel rows of these ids.
    void setCheckedElementIds(const std::vector<std::string>& ids);
    void clearAllChecks();

private:
    void setCheck(const QModelIndex& index, int state);

    // Check states by element id (the base model keeps only icons and tips),
    // so that they survive the rows' moves.
    QHash<QString, int> m_checks;
    QMap<int, QVariant> m_header; // column 0 of the horizontal header, by role
};

} // namespace clientframework
