#pragma once

// The export panel of the alarm log results: writes the alarm logs of the
// search (every page queried again) or the checked rows to a CSV file, with
// or without their pictures, or saves only the pictures into a folder. The
// work runs on the global thread pool behind a progress dialog whose close
// button cancels it.

#include <functional>
#include <memory>
#include <mutex>

#include <QtCore/QModelIndex>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "Common/Protocol/JSONStruct/HTTP/AlarmLogJSONStruct.h"

namespace Ui {
class LogExportWidget;
} // namespace Ui

namespace clientframework {

class CAlarmLogModel;

class CAlarmLogExportWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAlarmLogExportWidget)

public:
    // Content codes.
    enum Content : int { kLogsWithPictures = 0, kPicturesOnly = 1, kLogsOnly = 2 };
    // Outcome codes of signalOver.
    enum Outcome : int { kOpenFailed = 1, kFolderFailed = 2, kDone = 3, kNoSpace = 6 };
    static constexpr quint32 kRequiredFreeBytes = 10485760;

    explicit CAlarmLogExportWidget(QWidget* parent = nullptr);
    ~CAlarmLogExportWidget() override;

    void setAlarmLogCondition(const protocol::AlarmLogCondition& condition);
    void setTotalPages(int totalPages);
    void setPageSize(int pageSize);
    void setQueryAll(bool queryAll);
    void setExportModel(std::shared_ptr<CAlarmLogModel> model);

    // The picture folder of a CSV path: its folder and its complete base
    // name ("d/alarms.csv" and "d/alarms" give "d/alarms"); empty when the
    // name has no base.
    static QString pictureFolderOf(const QString& path);
    // Whether a log GUID may name picture files: hex digits, braces and
    // "-" only, 1 to 40 characters.
    static bool isPictureFileGuid(const QString& guid);

    // Replaces the free-space check of the drive (path, bytes needed);
    // an empty function brings the real check back.
    using FreeSpaceCheck = std::function<bool(const QString& path, quint32 bytes)>;
    static void setFreeSpaceCheckForTesting(FreeSpaceCheck check);

    // Runs the export task on the calling thread (what the progress dialog
    // runs on the pool).
    int exportAlarmLogs(const QString& path, int content);
    Ui::LogExportWidget* formForTesting() const { return m_ui; }

signals:
    void signalOver(int iErrorCode);
    void signalCloseDlg();
    void signalProgressValueChanged(int value);
    // The export ended with this error text in place of "Exported".
    void signalFailed(QString text);

public slots:
    void onExportBtnClicked();
    void onBackOver(int iErrorCode);
    void onBackFailed(QString text);
    void onDefault();
    void onImageRadioBtnClicked(bool bTriggered);
    void onExportCancelBtnClicked();

private:
    struct SavedPictures {
        QStringList paths;
        int errorCode = 0;
        QString failure; // the first failed fetch or save
    };

    bool cancelled();
    // False with `failure` set when a request failed.
    bool queryAlarmLogPage(int pageNo, protocol::AlarmLogResponseDataData& reply, QString& failure);
    void writeExport(const CAlarmLogModel& model, const QString& path, int content);
    void exportLogsOnly(const CAlarmLogModel& model, const QString& path);
    void exportLogsWithPictures(const CAlarmLogModel& model, const QString& path);
    void exportPicturesOnly(const CAlarmLogModel& model, const QString& path);
    SavedPictures saveRowPictures(const QModelIndex& index, const QString& folder);
    void notice(const QString& text);

    Ui::LogExportWidget* m_ui = nullptr;
    protocol::AlarmLogCondition m_condition;
    int m_totalPages = 0;
    int m_pageSize = 0;
    bool m_bQueryAll = true;
    std::shared_ptr<CAlarmLogModel> m_pExportModel;
    bool m_bCancel = false;
    std::mutex m_mutexCancel; // guards m_bCancel
};

} // namespace clientframework
