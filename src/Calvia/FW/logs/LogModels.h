#pragma once

// The item models of the log tables: the client's operation and system
// logs (the search page and the backup viewer), the viewer's filter proxy,
// and a device's event log (the alarm and event pages).

#include <string>
#include <vector>

#include <QtCore/QSortFilterProxyModel>
#include <QtCore/QStringList>

#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "platform/Glimmet/TreeViewModel.h"

// One row of a device's event log, seven UTF-8 texts (columns 1 to 7 of
// the event log model).
struct EventLogRecord {
    std::string time;
    std::string majorTypeName;
    std::string minorTypeName;
    std::string objectName;
    std::string localId;
    std::string userName;
    std::string ipAddress;
};
using DeviceEventLogRecord = EventLogRecord;

namespace clientframework {

class EventLogModel final : public Glimmet::CTreeViewModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventLogModel)

public:
    explicit EventLogModel(QObject* parent = nullptr);
    ~EventLogModel() override = default;

    // One page: rows numbered from pageSize * (pageNo - 1) + 1.
    void setEventLogs(const std::vector<EventLogRecord>& records, int pageNo, int pageSize);
};

class CClientLogModel final : public Glimmet::CTreeViewModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CClientLogModel)

public:
    enum Column : int {
        kTime = 0,
        kUserName,
        kMainType,
        kLogType,
        kDeviceName,
        kDeviceType,
        kGroupName,
        kObjectName,
        kObjectType,
        kDetail,
        kOperation,
        kColumnCount
    };

    explicit CClientLogModel(QObject* parent = nullptr);
    ~CClientLogModel() override = default;

    void setLogs(const std::vector<protocol::LogData>& logs);
    // The model takes the items over.
    void setItems(const QList<Glimmet::CTreeViewItem*>& items);
    void showFilterIcons();
    void hideFilterIcons();
    void setColumnFiltered(int column, bool filtered);

    static QString previewPicture();
};

// The viewer's proxy: either a text filter (a row passes when any cell
// holds the text, ignoring case) or a value filter on one column (a row
// passes when that column's text is one of the values, with case). Setting
// one replaces the other.
class CClientLogFilterProxyModel final : public QSortFilterProxyModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CClientLogFilterProxyModel)

public:
    explicit CClientLogFilterProxyModel(QObject* parent = nullptr);
    ~CClientLogFilterProxyModel() override = default;

    void setTextFilter(const QString& text);
    // `column` -1: no value filter (every row passes).
    void setValueFilter(int column, const QStringList& values);
    int filterMode() const { return m_mode; }
    int valueFilterColumn() const { return m_valueColumn; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int m_mode = 0; // 0 values, 1 text
    QString m_text;
    int m_valueColumn = -1;
    QStringList m_values;
};

} // namespace clientframework
