#pragma once

// The result side of the device event log page: searches the event logs of
// the chosen cameras' devices (at most 10000 rows), shows them newest first
// a page at a time and hands them to the CSV export panel.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <QtWidgets/QWidget>

#include "src/Calvia/FW/alarms/EventLogReply.h"
#include "src/Calvia/FW/logs/LogModels.h"

namespace Ui {
class EventLogDataWidget;
} // namespace Ui

namespace clientframework {

class EventLogExportWidget;

class EventLogDataWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventLogDataWidget)

public:
    static constexpr int kMaxRows = kMaxEventLogRows;
    static constexpr int kResultsPerReply = kEventLogResultsPerReply;

    explicit EventLogDataWidget(QWidget* parent = nullptr);
    ~EventLogDataWidget() override;

    // Runs the search behind a waiting dialog; returns when it has ended.
    void startSearch(const std::vector<EventSearchCondition>& conditions);

    static std::string metaIdOf(int majorType) { return eventLogMetaIdOf(majorType); }
    static EventLogReplyOutcome readReply(const quarrin::EventKeldaProtoWraper& reply, int position,
        const EventSearchCondition& condition, const EventNameTable& classNames, const EventNameTable& typeNames,
        std::vector<EventLogRecord>& rows)
    {
        return readEventLogReply(reply, position, condition, classNames, typeNames, rows);
    }
    static std::string localTimeOf(const std::string& utcText) { return eventLogLocalTime(utcText); }

    const std::vector<EventLogRecord>& rowsForTesting() const { return m_rows; }
    int pageNoForTesting() const { return m_iPageNo; }
    int pageSizeForTesting() const { return m_iPageSize; }
    bool overCapForTesting() const { return m_bOverCap; }
    EventLogModel* modelForTesting() const { return m_pModel; }
    EventLogExportWidget* exportWidgetForTesting() const { return m_pExportWidget; }
    Ui::EventLogDataWidget* formForTesting() const { return m_ui; }
    // Called on the worker before each device request (camera index, position).
    void setBeforeRequestForTesting(std::function<void(int camera, int position)> hook)
    {
        m_beforeRequest = std::move(hook);
    }

signals:
    void signalSearchDataEnd();
    void signalShowEventLogExport(QWidget* pWidget);
    void signalExportDlgClose();

public slots:
    void onSearchEmpty();
    void onSearchDataEnd();
    void onPageInfoChanged(int iPageSize, int iPageNo);
    void onCancelSearchLog();
    void onBtnExportClicked();

private:
    void runSearch(std::vector<EventSearchCondition> conditions);
    void searchDevice(int camera, const EventSearchCondition& condition);
    bool cancelled();
    void showCurrentPage();

    Ui::EventLogDataWidget* m_ui = nullptr;
    EventLogModel* m_pModel = nullptr;
    EventLogExportWidget* m_pExportWidget = nullptr;
    std::vector<EventLogRecord> m_rows;
    int m_iPageNo = 1;
    int m_iPageSize = 50;
    bool m_bCancel = false;
    bool m_bOverCap = false;
    std::mutex m_mutex; // guards m_bCancel
    EventNameTable m_classNames;
    EventNameTable m_typeNames;
    std::function<void(int, int)> m_beforeRequest;
};

} // namespace clientframework
