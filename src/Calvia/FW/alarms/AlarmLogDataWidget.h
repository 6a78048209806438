#pragma once

// The right part of the alarm log page: runs the alarm log query of the
// service on a pool thread behind a wait dialog that can cancel it, polls
// until the result is ready, shows it a page at a time with service-side
// paging, shows the pictures of the chosen row, and hands the query (or the
// checked rows) to the export panels.

#include <mutex>

#include <QtCore/QItemSelection>
#include <QtCore/QMetaType>
#include <QtCore/QModelIndex>
#include <QtWidgets/QWidget>

#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"
#include "platform/Quarrin/NotifyCenterManager.h"

namespace Ui {
class AlarmLogData;
} // namespace Ui

namespace clientframework {

class CAlarmLogExportWidget;
class CAlarmLogModel;

class CAlarmLogDataWidget final : public QWidget, private quarrin::INotifyCenterObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmLogDataWidget)

public:
    static constexpr int kPageSize = 50;
    static constexpr int kNoticeTotal = 100000;

    // `parent` is not made the Qt parent: the page's flexible container
    // takes the widget over.
    explicit CAlarmLogDataWidget(QWidget* parent = nullptr);
    ~CAlarmLogDataWidget() override;

    CAlarmLogModel* model() const { return m_pAlarmLogModel; }
    protocol::AlarmLogCondition lastCondition() const { return m_struCondition; }
    CAlarmLogExportWidget* exportAllWidget() const { return m_pExportAllWidget; }
    CAlarmLogExportWidget* exportPartWidget() const { return m_pExportPartWidget; }
    Ui::AlarmLogData* formForTesting() const { return m_ui; }

signals:
    void signalShowData(protocol::AlarmLogResponseData response);
    void signalNotify(quarrin::INotifyCenterObserver::Param struParam);
    void signalShowAlarmLogExport(QWidget* pWidget);
    void signalExportDlgClose();
    // A request or poll failed with this error pair (emitted on the pool thread).
    void signalQueryFailed(int module, int code);

public slots:
    void onSearchBtnClicked(protocol::AlarmQueryCondition struCondition);
    void onSearchEmpty();
    void onPageInfoChanged(int iPageSize, int iPageNo);
    void onModelIndexClicked(QModelIndex miIndex);
    void onSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void onCancelSearch();
    void onShowData(protocol::AlarmLogResponseData response);
    void onExpandBtnClicked();
    void onSignalNotify(quarrin::INotifyCenterObserver::Param struParam);
    void onBtnExportClicked();
    void onBtnExportPartClicked();
    void onAlarmTableDataChanged();
    void onQueryFailed(int module, int code);

private:
    void onNotify(const quarrin::INotifyCenterObserver::Param& param) override;

    // Runs `task` on the global pool behind the cancellable wait dialog.
    template <typename Task> void runBehindWait(Task task);
    int searchAlarmLogs(const protocol::AlarmQueryCondition& condition);
    int changeAlarmLogPage(int pageSize, int pageNo);
    void requestAlarmLogs();
    bool cancelled();
    void bindTable();
    void showRowPictures(int row);

    Ui::AlarmLogData* m_ui = nullptr;
    CAlarmLogModel* m_pAlarmLogModel = nullptr;
    protocol::AlarmLogCondition m_struCondition;
    // The service's name of the search whose rows are shown: an export of
    // all pages reads that search's pages, never a newer one.
    std::string m_strShownQueryGuid;
    bool m_bCancel = false;
    std::mutex m_mutexCancel; // guards m_bCancel
    CAlarmLogExportWidget* m_pExportAllWidget = nullptr;
    CAlarmLogExportWidget* m_pExportPartWidget = nullptr;
    bool m_bObserving = false;
};

} // namespace clientframework

Q_DECLARE_METATYPE(protocol::AlarmLogResponseData)
