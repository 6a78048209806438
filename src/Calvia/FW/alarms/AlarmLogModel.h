#pragma once

// The rows of one alarm log result page: eight columns, a check box in the
// first. Column 1 carries, besides the row number, the record's GUID, its
// picture ids and its texts under fixed roles for the results page and the
// export panel.

#include <memory>

#include <QtCore/QString>

#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"
#include "platform/Glimmet/TreeViewModel.h"

namespace clientframework {

class CAlarmLogModel final : public Glimmet::CTreeViewModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmLogModel)

public:
    static constexpr int kColumnCount = 8;
    // Column 0: the row's check state (Qt::CheckState as int).
    static constexpr int kCheckRole = 360;
    // Column 1.
    static constexpr int kGuidRole = 1356;
    static constexpr int kPicUrlRole = 1360;
    static constexpr int kObjectNameRole = 1362;
    static constexpr int kTypeNameRole = 1363;
    static constexpr int kTimeRole = 1365;
    static constexpr int kDetailRole = 1366;

    // `kind`: 0 the results page's model, 1 an export copy.
    explicit CAlarmLogModel(QObject* parent = nullptr, int kind = 0);
    ~CAlarmLogModel() override = default;

    int kind() const { return m_kind; }

    // Empties the model and appends the page's rows, numbered from
    // (pageNo - 1) x pageSize + 1.
    void setAlarmLogs(const protocol::AlarmLogResponse& response);
    // The same without emptying (the export appends page after page).
    void appendAlarmLogs(const protocol::AlarmLogResponse& response);
    // Columns 0 and 2 to 7 and the roles of column 1; the caller numbers it.
    static void fillRow(Glimmet::CTreeViewItem& item, const protocol::AlarmLogData& data);
    // The time text as "yyyy-MM-dd hh:mm:ss"; empty when it is not in that form.
    static QString formatAlarmTime(const QString& time);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void initHeader();

    int m_kind = 0;
};

// A new model (kind 1, no parent) with copies of the rows of `source` whose
// check state is Checked, in order.
std::shared_ptr<CAlarmLogModel> createCheckedAlarmLogModel(const QAbstractItemModel* source);
// Appends a copy of `row` of `source` to `target`: its number and texts of
// columns 1 on, and its GUID and picture ids; no check state.
void copyAlarmLogRow(const QAbstractItemModel* source, const std::shared_ptr<CAlarmLogModel>& target, int row);

} // namespace clientframework
