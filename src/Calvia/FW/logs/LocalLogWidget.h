#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QDateTime>
#include <QtCore/QModelIndex>
#include <QtWidgets/QWidget>

#include "Common/Protocol/JSONStruct/HTTP/LogJSONStruct.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "src/Calvia/FW/logical/SwitchUserMgr.h"

namespace Ui {
class CLocalLogWidgetClass;
} // namespace Ui

namespace Glimmet {
class CMutilColumnFilterProxyModel;
class CSnapShotDialog;
} // namespace Glimmet

namespace clientframework {

class CClientLogModel;
class CLogFilterWidget;

// The log page of the maintenance module: searches the service's operation
// and system logs by time, user and type; the service pages, sorts and
// filters by column values (each change a new request); a search text
// filters the shown page; a row's picture or clip opens; and the records of
// the search are backed up to an XML or CSV file.
class CLocalLogWidget final : public QWidget, public CSwitchUserMgrObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLocalLogWidget)

public:
    explicit CLocalLogWidget(QWidget* parent = nullptr);
    ~CLocalLogWidget() override;

    // Switch-user notifications (notify loop).
    void onNotify(const CSwitchUserMgrObserver::Param& param) override;

    // The request key of a column ("" for none).
    static std::string columnKey(int column);

    CClientLogModel* model() const { return m_pModel; }
    Ui::CLocalLogWidgetClass* ui() const { return m_ui.get(); }
    CLogFilterWidget* filterPopup(int column) const;
    // The current value list of a column.
    std::vector<std::string> currentValues(int column) const;
    const protocol::LogCodition& lastRequest() const { return *m_pRequest; }

signals:
    void signalUpdateFramePermession();
    void signalStopChase();
    void signalShowData();

private slots:
    void onUpdateFramePermession();
    void onRangeDateTimeChanged(QDateTime dtBegin, QDateTime dtEnd);

public slots:
    void onBackupBtnClicked();
    void onExportPicBtnClicked();
    void onSearchBtnClicked();
    void onHeadPixmapClicked(int iIndex);
    void onFilter(int iIndex);
    void onPageInfoChanged(int iPageSize, int iPageNo);
    void onTableHeaderClicked(int iColumn);
    void OnClickAction(QModelIndex miIndex, Glimmet::CItemDataRole enumType);
    void onLogBackUp(QString strXmlName);
    void onWriteOver(int iErrorCode);
    void onUpdateUsers();
    void onWidgetFilter(QString strText);
    void onShrinkBtnClicked();

private:
    using ValueMap = std::map<int, std::vector<std::string>>;

    void initWidget();
    void loadUsers();
    void applyPermission();
    // Runs the request behind the wait dialog and shows its reply; on a
    // failure shows the error, and for a new search empties the table.
    void runRequest(bool newSearch);
    bool searchTask();
    void onShowData();
    void updateValueLists(const protocol::LogFilterConditionSupported& supported);
    void clearFilterPopups();
    void clearResult();
    void newRequest();

    std::unique_ptr<Ui::CLocalLogWidgetClass> m_ui;
    CClientLogModel* m_pModel = nullptr;
    Glimmet::CMutilColumnFilterProxyModel* m_pProxy = nullptr;
    ValueMap m_fullValues;
    ValueMap m_currentValues;
    // Per column, the service's values behind each word a popup shows (the
    // type columns show the client's words for the service's texts).
    std::map<int, std::map<QString, std::vector<std::string>>> m_popupWords;
    std::map<int, CLogFilterWidget*> m_popups;
    // The query of the last new search.
    std::vector<std::string> m_userGuids;
    std::string m_beginTime;
    std::string m_endTime;
    int m_logType = 0;
    Glimmet::CSnapShotDialog* m_pSnapShot = nullptr;
    std::unique_ptr<protocol::LogCodition> m_pRequest;
    std::unique_ptr<protocol::LogFilterConditionSupportedData> m_pReply;
    QString m_lastError;
    bool m_bUpdateCurrent = false;
    bool m_bUpdateFull = false;
    bool m_bUpdateIcons = false;
    QDateTime m_rangeBegin;
    QDateTime m_rangeEnd;
};

} // namespace clientframework
