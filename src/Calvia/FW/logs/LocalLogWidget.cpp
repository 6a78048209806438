/*
 * Searches the service's log page by page, shows each page in a table that can be sorted and
 * filtered, and opens or backs up what was recorded. A search copies its criteria from the
 * controls into members; paging, sorting and column filters build their requests from those
 * members through newRequest. runRequest has searchTask fetch the reply and onShowData put it into
 * the model, steered by three update flags that each caller sets first. Column values are kept
 * twice: the full lists of the last search and those of the latest filtered reply.
 */
#include "src/Calvia/FW/logs/LocalLogWidget.h"

#include <algorithm>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <easylogging++.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/UserJSONStruct.h"
#include "platform/Base/Error.h"
#include "platform/Base/FileUtil.h"
#include "platform/Base/LaunchApp.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/HeaderView.h"
#include "platform/Glimmet/MultiPageTableView.h"
#include "platform/Glimmet/MutilColumnFilterProxyModel.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/SnapShotDialog.h"
#include "platform/Glimmet/TableView.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/Vextor/FrameworkComm.h"
#include "platform/Vextor/LogComm.h"
#include "src/Calvia/FW/logical/LocalFile.h"
#include "src/Calvia/FW/logical/LocalFileHolder.h"
#include "src/Calvia/FW/logs/CSVParser.h"
#include "src/Calvia/FW/logs/LogBackup.h"
#include "src/Calvia/FW/logs/LogFilterWidget.h"
#include "src/Calvia/FW/logs/LogModels.h"
#include "src/Calvia/FW/logs/LogTexts.h"
#include "src/Calvia/FW/logs/LogWriteThread.h"
#include "ui_LocalLogWidget.h"

namespace clientframework {

namespace {

// Operation numbers handed to writeOtherLog, for a search and for a backup.
constexpr int kLogSearched = 1300;
constexpr int kLogBackedUp = 1400;
// Last entry of kColumns. It has no sort key and no value lists, so header clicks and filter
// popups leave it out.
constexpr int kOperationColumn = 10;
constexpr int kSearchBoxKind = 32;
// Item data of the first user entry. The search compares against this and not against the visible
// text, which is translated.
const char* const kAll = "All";
const char* const kLoading = ":/Glimmet/Dialog/Images/Dialog/Loading.gif";
const char* const kBackupLoading = ":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif";

using FilterList = std::vector<std::string> protocol::LogFilterCondition::*;
using SupportedList = std::vector<std::string> protocol::LogFilterConditionSupported::*;

// Ties a column to its sort key and to its value list in the request and in the reply. The
// pointers to members let loops pick the right vector by column number; null marks a column that
// cannot be filtered by value, and must be tested before use.
struct ColumnRow {
    const char* key;
    FilterList request;
    SupportedList reply;
};

// Columns 0 to 10: the sort key and the value lists of each.
const ColumnRow kColumns[] = {
    {"time", nullptr, nullptr},
    {"userName", &protocol::LogFilterCondition::userNameList, &protocol::LogFilterConditionSupported::userNameList},
    {"mainType", &protocol::LogFilterCondition::mainTypeList, &protocol::LogFilterConditionSupported::mainTypeList},
    {"subType", &protocol::LogFilterCondition::logTypeList, &protocol::LogFilterConditionSupported::logTypeList},
    {"deviceName", &protocol::LogFilterCondition::deviceNameList,
        &protocol::LogFilterConditionSupported::deviceNameList},
    {"deviceCategory", &protocol::LogFilterCondition::deviceCategoryList,
        &protocol::LogFilterConditionSupported::deviceCategoryList},
    {"groupName", &protocol::LogFilterCondition::groupNameList,
        &protocol::LogFilterConditionSupported::groupNameList},
    {"elementName", &protocol::LogFilterCondition::elementNameList,
        &protocol::LogFilterConditionSupported::elementNameList},
    {"elementType", &protocol::LogFilterCondition::elementTypeList,
        &protocol::LogFilterConditionSupported::elementTypeList},
    {"detail", &protocol::LogFilterCondition::detailList, &protocol::LogFilterConditionSupported::detailList},
    {"", nullptr, nullptr},
};
// Taken from the table, so it is 11 here and follows when a row is added.
constexpr int kColumnCount = static_cast<int>(sizeof kColumns / sizeof kColumns[0]);

// One width per entry of kColumns; initWidget reads this array up to kColumnCount, so both must
// have the same length.
const int kColumnWidths[] = {180, 130, 130, 230, 150, 150, 150, 150, 150, 130, 130};

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

// The number of rows serves directly as the enumerator's value, so a page size passes through
// unchanged.
Glimmet::CMultiPageServerTableView::PageItemType pageItemType(int size)
{
    return static_cast<Glimmet::CMultiPageServerTableView::PageItemType>(size);
}

// The text of the last error of this thread, or a general one.
QString lastErrorText()
{
    const Base::Error::ErrorCode e = Base::Error::GetLastError();
    return Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(e.module, e.code);
}

} // namespace

CLocalLogWidget::CLocalLogWidget(QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::CLocalLogWidgetClass>()),
      m_pRequest(std::make_unique<protocol::LogCodition>()),
      m_pReply(std::make_unique<protocol::LogFilterConditionSupportedData>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("CLocalLogWidget"));
    setStyleSheet(Glimmet::CFile::ReadAll({QStringLiteral("Log.qss")}, QStringLiteral(":/Log/qss/Qss/")));
    CSwitchUserMgr::Instance()->RegisterObserver(this);
    connect(this, &CLocalLogWidget::signalUpdateFramePermession, this, &CLocalLogWidget::onUpdateFramePermession);
    connect(this, &CLocalLogWidget::signalShowData, this, &CLocalLogWidget::onShowData);
    initWidget();
    applyPermission();
}

CLocalLogWidget::~CLocalLogWidget()
{
    // Comes before the members are torn down, so that the manager no longer holds this object as
    // an observer.
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
    m_fullValues.clear();
    m_currentValues.clear();
    // Null until a picture was first opened, which delete accepts. Deleting the dialog here also
    // takes it out of this widget's children, so the base class does not delete it again.
    delete m_pSnapShot;
}

void CLocalLogWidget::initWidget()
{
    Glimmet::CRangeDateTimeEdit* range = m_ui->m_pLineEditDateRange;
    range->setDisplayFormat(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    range->SetRangeLimit(1, 1);
    range->SetRangeEnable(true);
    range->setMaxMinDate(QDate(1971, 1, 1), QDate(2050, 12, 30));
    const QDate today = QDate::currentDate();
    // The starting range is the whole current day, from 00:00:00 to 23:59:59.
    m_rangeBegin = QDateTime(today, QTime(0, 0, 0));
    m_rangeEnd = QDateTime(today, QTime(23, 59, 59));
    range->SetDateTimeRange(m_rangeBegin, m_rangeEnd);

    m_pModel = new CClientLogModel(this);
    m_pProxy = new Glimmet::CMutilColumnFilterProxyModel(this);
    // Keeps the proxy from sorting and filtering again by itself whenever the model changes; the
    // order of the rows comes from the service, through sortRole and descending.
    m_pProxy->setDynamicSortFilter(false);
    m_pProxy->setSourceModel(m_pModel);
    m_pProxy->setSortRole(Glimmet::SortKeyRole);
    m_ui->m_pTableLog->SetModel(m_pProxy);

    loadUsers();
    // Both kinds are on at the start, so an untouched form searches with log type 3.
    m_ui->m_pCheckBoxOperatorLog->setChecked(true);
    m_ui->m_pCheckBoxSystemLog->setChecked(true);

    Glimmet::CTableView* view = m_ui->m_pTableLog->GetTableView();
    connect(range, &Glimmet::CRangeDateTimeEdit::SignalDataTimeChanged, this,
        &CLocalLogWidget::onRangeDateTimeChanged);
    connect(m_ui->m_pToolBtnLogbackup, &QPushButton::clicked, this, &CLocalLogWidget::onBackupBtnClicked);
    connect(m_ui->m_pToolBtnExportPicture, &QPushButton::clicked, this, &CLocalLogWidget::onExportPicBtnClicked);
    connect(m_ui->m_pPushButtonSearch, &QPushButton::clicked, this, &CLocalLogWidget::onSearchBtnClicked);
    connect(view, &Glimmet::CAbstractItemView::SignalHeaderPixmapClicked, this,
        &CLocalLogWidget::onHeadPixmapClicked);
    connect(m_ui->m_pTableLog, &Glimmet::CMultiPageServerTableView::SiganlFilterConditionChanged, this,
        &CLocalLogWidget::onPageInfoChanged);
    connect(m_ui->m_pTableLog, &Glimmet::CMultiPageServerTableView::SignalTableHeaderClicked, this,
        &CLocalLogWidget::onTableHeaderClicked);
    connect(view, &Glimmet::CTableView::SignalClicked, this, &CLocalLogWidget::OnClickAction);
    connect(m_ui->m_pLineEditSearch, &Glimmet::CFilterLineEdit::SignalFilterChanged, this,
        &CLocalLogWidget::onWidgetFilter);
    connect(m_ui->m_pBtnShrink, &QPushButton::clicked, this, &CLocalLogWidget::onShrinkBtnClicked);
    view->setContextMenuPolicy(Qt::CustomContextMenu);

    // Another kind of header view gives null here and then simply has no popup menu and no saved
    // state.
    if (auto* header = qobject_cast<Glimmet::CHeaderView*>(view->header())) {
        header->SetPopMenuEnabled(true);
        header->SetSaveStatePath(QString::fromStdString(harrowin::CUserDataPath::Instance().componentPath()),
            QStringLiteral("LogServer") + QStringLiteral("/CLocalLogWidget/CLocalLogWidget/pHeader"));
    }
    for (int c = 0; c < kColumnCount; ++c)
        view->setColumnWidth(c, kColumnWidths[c]);
    view->setColumnHidden(CClientLogModel::kDeviceType, true);
    m_ui->m_pTableLog->SetSortingEnabled(true, 0);

    m_ui->m_pToolBtnLogbackup->setVisible(true);
    m_ui->m_pToolBtnExportPicture->setVisible(false);
    m_ui->horizontalSpacer->changeSize(0, 0);
    m_ui->m_pLineEditSearch->setValidator(new Glimmet::CRegExpValidator(kSearchBoxKind, m_ui->m_pLineEditSearch));
    m_ui->m_pBtnShrink->setStyleSheet(
        QStringLiteral("QPushButton{ border-image: url(:/Log/Images/SepHide_nor.svg); }QPushButton:hover{ "
                       "border-image: url(:/Log/Images/SepHide_hov.svg); }"));
}

void CLocalLogWidget::applyPermission()
{
    // Without a permission manager (none made yet) nothing is granted.
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    const bool granted = permissions
        && permissions->verityFunPermission(protocol::contract::kPermissionModule, protocol::contract::kFuncOperatorLog,
            this, Dorvane::kShowNoPrivilegeNone);
    // Both halves are switched together, so without the permission neither the search form nor the
    // results react.
    m_ui->m_pLeftWidget->setEnabled(granted);
    m_ui->m_pRightWidget->setEnabled(granted);
}

void CLocalLogWidget::onNotify(const CSwitchUserMgrObserver::Param& param)
{
    // Only a signal is sent from here. When the notification arrives on another thread, Qt queues
    // it and the widgets are touched on their own thread.
    if (param.kind == CSwitchUserMgrObserver::kUpdateFrame)
        emit signalUpdateFramePermession();
}

void CLocalLogWidget::onUpdateFramePermession()
{
    // Rebuilding the list also puts the selected user back to the All entry.
    loadUsers();
    applyPermission();
}

void CLocalLogWidget::onRangeDateTimeChanged(QDateTime dtBegin, QDateTime dtEnd)
{
    m_rangeBegin = dtBegin;
    m_rangeEnd = dtEnd;
}

// Gives the name the service sorts by, for example "subType" for column 3. A column outside the
// table and the operation column both give an empty string.
std::string CLocalLogWidget::columnKey(int column)
{
    return column >= 0 && column < kColumnCount ? kColumns[column].key : "";
}

CLogFilterWidget* CLocalLogWidget::filterPopup(int column) const
{
    const auto it = m_popups.find(column);
    return it == m_popups.end() ? nullptr : it->second;
}

std::vector<std::string> CLocalLogWidget::currentValues(int column) const
{
    const auto it = m_currentValues.find(column);
    return it == m_currentValues.end() ? std::vector<std::string>() : it->second;
}

void CLocalLogWidget::loadUsers()
{
    QComboBox* box = m_ui->m_pComboBoxUser;
    box->clear();
    // Must stay at index 0: the search collects the users from index 1 on. It is added before the
    // request, so the box has an entry even when the user list cannot be fetched.
    box->addItem(tr("All"), QString::fromLatin1(kAll));
    protocol::UserInfoListData users;
    if (!tirel::CGetAllUserBasicInfoComm::request(users))
        return;
    std::vector<protocol::UserInfo> list = users.userInfoList;
    // Orders the users by type; the stable sort keeps the service's order among users of the same
    // type.
    std::stable_sort(list.begin(), list.end(),
        [](const protocol::UserInfo& a, const protocol::UserInfo& b) { return a.type < b.type; });
    for (const protocol::UserInfo& u : list)
        box->addItem(QString::fromUtf8(u.sname.c_str()), QString::fromUtf8(u.guid.c_str()));
}

// Starts a request from the criteria saved by the last search, not from the controls. Changing the
// date range without pressing search therefore does not alter what paging and filtering ask for.
// The caller still has to fill in isQuery and the filter condition.
void CLocalLogWidget::newRequest()
{
    m_pRequest = std::make_unique<protocol::LogCodition>();
    protocol::LogQueryCondition& q = m_pRequest->logQueryCondition;
    q.userGUIDList = m_userGuids;
    q.beginTime = m_beginTime;
    q.endTime = m_endTime;
    q.logType = m_logType;
}

void CLocalLogWidget::onSearchBtnClicked()
{
    // A new search begins without filters: old value lists and popups must go first, or onFilter
    // would send checks that belong to the previous result.
    m_fullValues.clear();
    m_currentValues.clear();
    clearFilterPopups();
    QDateTime begin;
    QDateTime end;
    m_ui->m_pLineEditDateRange->GetDateTimeRange(begin, end);
    QComboBox* box = m_ui->m_pComboBoxUser;
    const std::string user = utf8(box->currentData().toString());
    m_userGuids.clear();
    // All is sent as the identifiers of the users listed in the box. If the user list could not be
    // loaded, only the All entry exists and the list goes out empty.
    if (user == kAll) {
        for (int i = 1; i < box->count(); ++i)
            m_userGuids.push_back(utf8(box->itemData(i).toString()));
    } else {
        m_userGuids.push_back(user);
    }
    m_beginTime = utf8(begin.toString(Qt::ISODate));
    m_endTime = utf8(end.toString(Qt::ISODate));
    // The two boxes form a bit set: operator logs count 2 and system logs 1, so both give 3 and
    // neither gives 0.
    m_logType = (m_ui->m_pCheckBoxOperatorLog->isChecked() ? 2 : 0) + (m_ui->m_pCheckBoxSystemLog->isChecked() ? 1 : 0);
    newRequest();
    // Marks a new search; paging and filtering send false with the same criteria.
    m_pRequest->isQuery = true;
    protocol::LogFilterCondition& f = m_pRequest->logFilterCondition;
    f.pageSize = m_ui->m_pTableLog->GetCurrentPageSize();
    f.pageNo = 1;
    f.pageChangeOnly = false;
    f.sortRole = "time";
    f.descending = true;
    // A new result replaces everything derived from the old one: current values, full values and
    // header icons.
    m_bUpdateCurrent = m_bUpdateFull = m_bUpdateIcons = true;
    runRequest(true);
    // Written whatever the outcome, as runRequest handles a failure itself and returns normally.
    Dorvane::CLocalLogManager::Instance().writeOtherLog(kLogSearched);
}

void CLocalLogWidget::onPageInfoChanged(int iPageSize, int iPageNo)
{
    newRequest();
    m_pRequest->isQuery = false;
    protocol::LogFilterCondition& f = m_pRequest->logFilterCondition;
    f.pageSize = iPageSize;
    f.pageNo = iPageNo;
    f.pageChangeOnly = true;
    f.sortRole = "time";
    f.descending = true;
    // Another page of the same result offers the same filter values, so the lists and icons stay
    // as they are.
    m_bUpdateCurrent = m_bUpdateFull = m_bUpdateIcons = false;
    runRequest(false);
}

void CLocalLogWidget::onTableHeaderClicked(int iColumn)
{
    // Sorting is done by the service through onFilter, so a header click sends a request; it is
    // ignored while the table is empty.
    if (m_pModel->rowCount() > 0 && iColumn != kOperationColumn)
        onFilter(iColumn);
}

// Serves both a header click and a popup's filter signal. The given column becomes the sort key in
// either case, while the filter values are gathered from all existing popups, so filters on
// several columns work together.
void CLocalLogWidget::onFilter(int iIndex)
{
    newRequest();
    m_pRequest->isQuery = false;
    protocol::LogFilterCondition& f = m_pRequest->logFilterCondition;
    f.pageSize = m_ui->m_pTableLog->GetCurrentPageSize();
    // Sorting or filtering changes which rows fall on which page, so the result is shown from its
    // first page.
    f.pageNo = 1;
    f.pageChangeOnly = false;
    f.sortRole = columnKey(iIndex);
    f.descending = m_ui->m_pTableLog->GetCurrentSortOrder() == Qt::DescendingOrder;
    for (const auto& entry : m_popups) {
        const int column = entry.first;
        // Columns 0 and 10 have no list in the request; following their null member pointer would
        // be undefined behaviour.
        if (column <= 0 || column >= kColumnCount || !kColumns[column].request)
            continue;
        std::vector<std::string>& list = f.*(kColumns[column].request);
        bool reset = false;
        QStringList checked;
        entry.second->getCheckedTexts(checked, reset);
        list.clear();
        const auto words = m_popupWords.find(column);
        // Turns the checked words back into the service's values. One word can stand for several:
        // if values a and b both read as "Door", checking "Door" sends a and b. A word without an
        // entry is sent as its own text.
        for (const QString& word : checked) {
            if (words != m_popupWords.end()) {
                const auto values = words->second.find(word);
                if (values != words->second.end()) {
                    list.insert(list.end(), values->second.begin(), values->second.end());
                    continue;
                }
            }
            list.push_back(word.toUtf8().toStdString());
        }
        // A reset column sends the full list of the last search instead of its checks, and its
        // header is marked as unfiltered. Without a stored list it sends an empty one.
        if (reset) {
            const auto full = m_fullValues.find(column);
            list = full == m_fullValues.end() ? std::vector<std::string>() : full->second;
            m_pModel->setColumnFiltered(column, false);
        } else {
            m_pModel->setColumnFiltered(column, true);
        }
    }
    // The popups will offer the values of the filtered reply, while the full lists stay untouched
    // because a later reset needs them.
    m_bUpdateCurrent = true;
    m_bUpdateFull = m_bUpdateIcons = false;
    runRequest(false);
}

// Runs searchTask behind a progress dialog and shows either the reply or the error. The request
// and the update flags must be ready before the call; newSearch decides only what happens to the
// old rows on failure.
void CLocalLogWidget::runRequest(bool newSearch)
{
    const bool ok = Glimmet::CWaitWatcher::RunInChaseDialog(
        this, &CLocalLogWidget::searchTask, this, QString::fromLatin1(kLoading), tr("Processing"));
    if (ok) {
        // Sender and receiver are this same widget, so the slot runs directly and the table is
        // filled before this method returns.
        emit signalShowData();
        return;
    }
    // A failed request must not leave an earlier result standing for a new
    // search's; a failed re-query keeps what the last search showed.
    if (newSearch)
        clearResult();
    Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(m_lastError, this);
}

void CLocalLogWidget::clearResult()
{
    m_pModel->clear();
    m_pModel->hideFilterIcons();
    m_fullValues.clear();
    m_currentValues.clear();
    // Setting the page information may signal a change; blocked, it cannot reach onPageInfoChanged
    // and start another request from within the clean-up.
    const QSignalBlocker blocker(m_ui->m_pTableLog);
    m_ui->m_pTableLog->SetFilterCondition(0, 1, pageItemType(m_ui->m_pTableLog->GetCurrentPageSize()));
}

bool CLocalLogWidget::searchTask()
{
    // Each request gets an empty reply object, so nothing of an earlier answer can mix with the
    // new one.
    m_pReply = std::make_unique<protocol::LogFilterConditionSupportedData>();
    if (tirel::CSearchFilterLogsComm::request(*m_pReply, *m_pRequest))
        return true;
    // The last error belongs to the thread that made the request, so its text is fetched inside
    // the task and stored for runRequest to show.
    m_lastError = lastErrorText();
    return false;
}

// Puts the reply into the table, then refreshes the value lists and header icons as far as the
// update flags ask for it.
void CLocalLogWidget::onShowData()
{
    if (!m_pReply)
        return;
    m_pModel->setLogs(m_pReply->logDataList);
    // Page numbers set from a reply must not count as the operator turning the page. With the slot
    // still connected, a change signal from the table would request the page again.
    disconnect(m_ui->m_pTableLog, &Glimmet::CMultiPageServerTableView::SiganlFilterConditionChanged, this,
        &CLocalLogWidget::onPageInfoChanged);
    m_ui->m_pTableLog->SetFilterCondition(m_pReply->total, m_pReply->pageNo, pageItemType(m_pReply->pageSize));
    connect(m_ui->m_pTableLog, &Glimmet::CMultiPageServerTableView::SiganlFilterConditionChanged, this,
        &CLocalLogWidget::onPageInfoChanged);
    if (m_bUpdateCurrent)
        updateValueLists(m_pReply->logFilterConditionSupported);
    // Set only by a new search. An empty result hides the icons, since there is nothing to filter.
    if (m_bUpdateIcons) {
        if (m_pModel->rowCount() > 0)
            m_pModel->showFilterIcons();
        else
            m_pModel->hideFilterIcons();
    }
}

// Stores the values the popups offer. After a new search the full and the current lists are equal;
// after filtering only the current ones are replaced.
void CLocalLogWidget::updateValueLists(const protocol::LogFilterConditionSupported& supported)
{
    m_currentValues.clear();
    if (m_bUpdateFull) {
        m_fullValues.clear();
        // Columns 1 to 9 are exactly those with a reply list; including 0 or 10 would follow a
        // null member pointer.
        for (int c = 1; c <= 9; ++c)
            m_fullValues[c] = supported.*(kColumns[c].reply);
        m_currentValues = m_fullValues;
        return;
    }
    for (int c = 1; c <= 9; ++c)
        m_currentValues[c] = supported.*(kColumns[c].reply);
}

// Deletes the popups and empties both maps together, so no stale pointer or word table remains and
// the next icon click builds a fresh popup.
void CLocalLogWidget::clearFilterPopups()
{
    for (auto& entry : m_popups)
        delete entry.second;
    m_popups.clear();
    m_popupWords.clear();
}

namespace {

// The word a column's popup shows for a value the service offers: the type
// columns read as the table's cells do; a value without words stays.
QString popupWord(int column, const std::string& value)
{
    QString word;
    if (column == CClientLogModel::kMainType)
        word = CLogTexts::mainType(value);
    else if (column == CClientLogModel::kLogType)
        word = CLogTexts::logType(value);
    else if (column == CClientLogModel::kDeviceType)
        word = CLogTexts::deviceType(value);
    // A type without a known word, like a value of the plain text columns, is shown as the service
    // sent it.
    return word.isEmpty() ? QString::fromUtf8(value.data(), static_cast<int>(value.size())) : word;
}

} // namespace

// Opens the value list of a column at the mouse pointer. The popup is created on the first click
// and reused until the next search, but its values are set again each time, as filtering may have
// changed them.
void CLocalLogWidget::onHeadPixmapClicked(int iIndex)
{
    if (iIndex == kOperationColumn)
        return;
    // Before the first search no column has values, and the time column never gets any, so no
    // popup appears.
    const auto values = m_currentValues.find(iIndex);
    if (values == m_currentValues.end())
        return;
    // A reference into the map: a missing entry is inserted as null and the new popup is stored
    // through it.
    CLogFilterWidget*& popup = m_popups[iIndex];
    if (!popup) {
        popup = new CLogFilterWidget(iIndex, this);
        connect(popup, &CLogFilterWidget::SignalFilter, this, &CLocalLogWidget::onFilter);
    }
    std::map<QString, std::vector<std::string>>& words = m_popupWords[iIndex];
    words.clear();
    QStringList shown;
    for (const std::string& value : values->second) {
        const QString word = popupWord(iIndex, value);
        // Several values may read the same; the word is listed once and collects them all for
        // onFilter. The lookup must come before the insertion below, which creates the entry.
        if (words.find(word) == words.end())
            shown << word;
        words[word].push_back(value);
    }
    popup->setValues(shown);
    QPoint at = QCursor::pos();
    int right = 0;
    for (const QScreen* screen : QGuiApplication::screens())
        right = std::max(right, screen->geometry().x() + screen->geometry().width());
    // Flips the popup to the left of the pointer when it would cross the right edge of the
    // rightmost screen. With an edge at 1920, a pointer at 1800 and a width of 200, 2000 is too
    // far and the popup starts at 1600.
    if (at.x() + popup->width() > right)
        at.rx() -= popup->width();
    popup->move(at);
    popup->show();
}

// Narrows the rows already loaded, without asking the service. The text is matched literally and
// without regard to case, with outer blanks removed.
void CLocalLogWidget::onWidgetFilter(QString strText)
{
    m_pProxy->SetCoustomFilter(QRegExp(strText.trimmed(), Qt::CaseInsensitive, QRegExp::FixedString));
    // Setting Qt's own filter makes the proxy test its rows again; the empty pattern itself
    // excludes nothing.
    m_pProxy->setFilterRegExp(QRegExp());
    // When no row is left, the index is invalid and the view has no current cell.
    m_ui->m_pTableLog->GetTableView()->setCurrentIndex(m_pProxy->index(0, 0));
}

// Opens the picture or the video clip of a record when its operation icon is clicked. Clicks on
// anything else are ignored.
void CLocalLogWidget::OnClickAction(QModelIndex miIndex, Glimmet::CItemDataRole enumType)
{
    if (enumType != Glimmet::OperationIcon1Role || !miIndex.isValid())
        return;
    CLocalFile* index = CLocalFileHolder::getInstance().getLocalFile();
    if (!index)
        return;
    const QString picture = miIndex.data(Glimmet::PictureGuidRole).toString();
    const QString clip = miIndex.data(Glimmet::ClipGuidRole).toString();
    // A record without its file opens nothing: the operator is told.
    const auto missing = [this] {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(tr("FileDoesNotExist"), this);
    };
    // A picture takes precedence: a record with both a picture and a clip opens only the picture,
    // and a missing picture file does not fall back to the clip.
    if (!picture.isEmpty()) {
        LocalPictureRecord record;
        // The index must know the picture, give a path for it, and the file must still be on the
        // disk, as an index entry can outlast its file.
        if (!index->getPictureFile(record, utf8(picture)) || record.FilePath.empty() ||
            !QFileInfo::exists(QString::fromUtf8(record.FilePath.c_str()))) {
            missing();
            return;
        }
        // The dialog is made on first use and then reused, so a later picture replaces the one on
        // show.
        if (!m_pSnapShot)
            m_pSnapShot = new Glimmet::CSnapShotDialog(this);
        m_pSnapShot->SetSnapFile(QString::fromUtf8(record.FilePath.c_str()));
        m_pSnapShot->show();
        m_pSnapShot->raise();
        return;
    }
    if (clip.isEmpty())
        return;
    LocalVideoRecord record;
    if (!index->getVideoFile(record, utf8(clip)) || record.FilePath.empty() ||
        !QFileInfo::exists(QString::fromUtf8(record.FilePath.c_str()))) {
        missing();
        return;
    }
    // The path is one argument of its own, whatever it holds.
    const QString player =
        QDir(QString::fromStdString(Base::FileUtil::GetCurExeDir())).filePath(QStringLiteral("Player/Player"));
    Base::ProcessUtil::LaunchApp(player, {QString::fromUtf8(record.FilePath.c_str()), QStringLiteral("1")});
}

void CLocalLogWidget::onBackupBtnClicked()
{
    // Without rows in the table there is nothing to save, so the file dialog is not even offered.
    if (m_pModel->rowCount() == 0) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("NoLogToBackup"), this, false, false, false, false);
        return;
    }
    CLogBackup dialog(this);
    connect(&dialog, &CLogBackup::signalAccepted, this, &CLocalLogWidget::onLogBackUp);
    dialog.exec();
}

void CLocalLogWidget::onExportPicBtnClicked() {}

// Fetches the logs to save with a request of its own, not from the table, and writes them in the
// format the file name's ending selects. XML is written on a thread behind the progress dialog;
// CSV goes through the parser in this call.
void CLocalLogWidget::onLogBackUp(QString strXmlName)
{
    if (strXmlName.isEmpty())
        return;
    // The ending is compared without regard to case, so "LOGS.XML" is accepted as well.
    const bool xml = strXmlName.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive);
    const bool csv = strXmlName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    if (!xml && !csv) {
        Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(tr("TheFormatIsNotSupported"), this);
        return;
    }
    Glimmet::CChaseDialog chase(this, QString::fromLatin1(kBackupLoading), tr("Processing"), false);
    // Connected before the writer starts, so the stop signal sent by onWriteOver finds the dialog.
    connect(this, &CLocalLogWidget::signalStopChase, &chase, &Glimmet::CChaseDialog::OnImmediatelyStopChase);
    protocol::LogFilterConditionSupportedData backup;
    if (!tirel::CLogBackupComm::request(backup)) {
        Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(lastErrorText(), this);
        // A failed backup request is recorded as an operation too.
        Dorvane::CLocalLogManager::Instance().writeOtherLog(kLogBackedUp);
        return;
    }
    if (xml) {
        {
            CLogWriteThread writer;
            writer.setFilePath(strXmlName);
            writer.setLogs(backup.logDataList);
            // Queued, so the result is handled by this widget's event loop, which chase.exec()
            // runs. Handled directly on the writer's thread, it would touch widgets from outside
            // the GUI thread.
            connect(&writer, &CLogWriteThread::signalSendWriteOver, this, &CLocalLogWidget::onWriteOver,
                Qt::QueuedConnection);
            writer.start(QThread::InheritPriority);
            // Closed by onWriteOver; when the result is already queued the
            // dialog's loop delivers it at once.
            chase.exec();
        }
        Dorvane::CLocalLogManager::Instance().writeOtherLog(kLogBackedUp);
        return;
    }
    CCSVParser parser(this);
    connect(&parser, &CCSVParser::signalWriteOver, this, &CLocalLogWidget::onWriteOver, Qt::QueuedConnection);
    // Opened before any rows are added, so a file that cannot be written, for instance because
    // another program holds it, is reported at once.
    if (!parser.openFile(strXmlName)) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("TheFileIsOpenedPleaseCloseItAndTryAgain"), this, false, false, false, false);
        return;
    }
    // The rows must be handed over before the write, and the file stays open until the waiting
    // write has returned.
    parser.appendLogs(backup.logDataList);
    parser.writeFileWithWait();
    parser.closeFile();
    Dorvane::CLocalLogManager::Instance().writeOtherLog(kLogBackedUp);
}

// Receives the result of both writers: 0 means the file could not be opened, 1 that the backup
// succeeded, and any other number is reported as an unknown error.
void CLocalLogWidget::onWriteOver(int iErrorCode)
{
    // Sent before the message, for every result, because on the XML path onLogBackUp is still
    // waiting in the progress dialog and would not continue otherwise.
    emit signalStopChase();
    QString text;
    if (iErrorCode == 0)
        text = tr("OpeningFileFailed");
    else if (iErrorCode == 1)
        text = tr("BackupingSucceeded");
    else
        text = tr("UnknownError");
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, this, false, false, false, false);
}

void CLocalLogWidget::onShrinkBtnClicked()
{
    // isHidden tells whether the panel itself was hidden, not whether it can be seen now, so the
    // toggle stays right while the whole page is not on show. The button's picture is changed
    // along with it, to offer the opposite action.
    if (m_ui->m_pLeftWidget->isHidden()) {
        m_ui->m_pBtnShrink->setStyleSheet(
            QStringLiteral("QPushButton{ border-image: url(:/Log/Images/SepHide_nor.svg); }QPushButton:hover{ "
                           "border-image: url(:/Log/Images/SepHide_hov.svg); }"));
        m_ui->m_pLeftWidget->show();
    } else {
        m_ui->m_pBtnShrink->setStyleSheet(
            QStringLiteral("QPushButton{ border-image: url(:/Log/Images/SepShow_nor.svg); }QPushButton:hover{ "
                           "border-image: url(:/Log/Images/SepShow_hov.svg); }"));
        m_ui->m_pLeftWidget->hide();
    }
}

void CLocalLogWidget::onUpdateUsers()
{
    loadUsers();
}

} // namespace clientframework
