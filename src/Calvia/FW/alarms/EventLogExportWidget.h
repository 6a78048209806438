#pragma once

// The panel that saves the rows of the last device event log search as a
// CSV file, written on the global thread pool behind a waiting dialog.

#include <functional>
#include <mutex>
#include <vector>

#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "src/Calvia/FW/logs/LogModels.h"

namespace Ui {
class EventLogExportWidget;
} // namespace Ui

namespace clientframework {

class EventLogExportWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EventLogExportWidget)

public:
    // The free room an export needs at its path.
    static constexpr quint32 kMinFreeBytes = 10485760;

    explicit EventLogExportWidget(QWidget* parent = nullptr);
    ~EventLogExportWidget() override;

    void setExportData(const std::vector<EventLogRecord>& rows, const QStringList& titles);

    // The cells of one row as the file holds them: the time as it is, every
    // other text that is not a number guarded against running as a formula.
    static QStringList csvCells(const EventLogRecord& row);

    using FreeSpaceCheck = std::function<bool(const QString& path, quint32 bytes)>;
    void setFreeSpaceCheckForTesting(FreeSpaceCheck check) { m_freeSpace = std::move(check); }
    // Called on the worker before each row is appended (row index).
    void setBeforeRowForTesting(std::function<void(int row)> hook) { m_beforeRow = std::move(hook); }
    Ui::EventLogExportWidget* formForTesting() const { return m_ui; }
    std::size_t rowCountForTesting();
    QStringList titlesForTesting() const { return m_titles; }

signals:
    void signalCloseDlg();
    void signalOver(int iErrorCode);

public slots:
    void onBackOver(int iErrorCode);
    void onExportBtnClicked();
    void onResetDefault();
    void onExportCancelBtnClicked();

private:
    void exportTask(const QString& path);
    bool cancelled();

    Ui::EventLogExportWidget* m_ui = nullptr;
    std::vector<EventLogRecord> m_rows;
    QStringList m_titles;
    bool m_bCancel = false;
    std::mutex m_dataMutex; // guards m_rows
    std::mutex m_cancelMutex; // guards m_bCancel
    FreeSpaceCheck m_freeSpace;
    std::function<void(int)> m_beforeRow;
};

} // namespace clientframework
