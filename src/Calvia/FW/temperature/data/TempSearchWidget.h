#pragma once

// The temperature history page: on the left how to compare (by rule or by
// time), the device and rule tree, the interval type and one or two dates;
// on the right the curves found, with a legend of six colour slots, and the
// two CSV exports. A search turns the choice into one request per camera
// rule, asks the temperature data manager for each rule's history behind
// the wait dialog and draws one curve per wanted measure. The live view can
// hand the page a ready-made search through the relay.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QWidget>

#include "src/Calvia/FW/logical/SwitchUserMgr.h"
#include "src/Calvia/FW/temperature/data/SearchConditions.h"

class QEvent;
class QLabel;
class QPushButton;
class QStandardItem;
class QTreeView;

namespace Ui {
class TempSearchWidget;
}

namespace clientframework {

class CExportDataDialog;
class SequenceChart;

class TempSearchWidget final : public QWidget, public CSwitchUserMgrObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TempSearchWidget)

public:
    static const char* const kStyleFolder;
    static const char* const kOverlayHost; // the frame whose overlay shows the export dialog
    static constexpr int kSearchLogType = 10000;
    static constexpr int kExportLogType = 10001;

    struct LegendSlot {
        int color = 0;
        bool used = false;
        QLabel* swatch = nullptr;
        QLabel* text = nullptr;
    };

    explicit TempSearchWidget(QWidget* parent);
    ~TempSearchWidget() override;

    void onNotify(const CSwitchUserMgrObserver::Param& param) override;

    // The request the form describes now.
    SearchConditions buildSearchConditions() const;
    // The file the operator gets from what the service wrote: a UTF-8
    // byte-order mark first, so that a spreadsheet reads the names in the
    // right encoding, and every rule's header row in the language in use.
    static QByteArray readableExport(const QByteArray& written);
    // The camera as an export names it: its device's name before its own.
    static std::string exportCameraName(const std::string& deviceName, const std::string& cameraName);
    // The axis times (seconds since 1970) of a request's chart.
    static std::vector<double> timeAxisOf(const SearchConditions& conditions);
    // Takes the first free slot (of that colour when the preferred colour is
    // not 0): shows it with the label and gives its colour; 0 when none.
    int takeLegendSlot(const QString& label, int preferredColor);

    Ui::TempSearchWidget& form() const { return *m_pUi; }
    SequenceChart* chart() const;
    const std::array<LegendSlot, 6>& legendSlots() const { return m_slots; }
    CExportDataDialog* exportDialog() const { return m_pExportDialog; }
    QPushButton* shrinkButton() const { return m_pShrinkButton; }
    bool exportRawRecords() const { return m_bExportRaw; }
    const SearchConditions& storedRequest() const { return m_stored; }
    bool usesStoredRequest() const { return m_bUseStored; }
    int currentIntervalType() const { return m_iCurrentInterval; }

    // Runs a task behind the wait dialog; tests run it at once.
    using WaitRunner = std::function<void(QWidget* parent, const std::function<void()>& task)>;
    void setWaitRunnerForTesting(WaitRunner runner) { m_waitRunner = std::move(runner); }
    // The folder the service writes exports into (the service's own by default).
    void setExportFolderForTesting(const QString& folder) { m_exportFolder = folder; }
    QString exportFolder() const;

protected:
    void changeEvent(QEvent* event) override;

signals:
    void signalUpdateFramePermession();
    void signalSerachFail(QString text);

public slots:
    void OnShrinkBtnClicked();
    void OnContrastValueChanged();
    void OnCheckedDeviceRuler(QStandardItem* pItem);
    void onChangeTimeInterval(QString qstrInterval);
    void OnSearchBtnClicked();
    void OnExport();
    void OnExportOriginalData();
    void onSearchTempHistory(clientframework::SearchConditions searchConditions);
    void onUpdateFramePermession();
    void onExportData(QString& qstrFilePath);

private:
    void applyPermission();
    // The page's own texts in the current language.
    void retranslate();
    void placeShrinkButton();
    void showExportDialog();
    void freeLegendSlots();
    void notice(const QString& text);
    void runWaiting(const std::function<void()>& task);

    std::unique_ptr<Ui::TempSearchWidget> m_pUi;
    bool m_bCollapsed = false;
    QPushButton* m_pShrinkButton = nullptr;
    QTreeView* m_pTreeView = nullptr;
    std::array<LegendSlot, 6> m_slots;
    CExportDataDialog* m_pExportDialog = nullptr;
    bool m_bExportRaw = false;
    bool m_bUseStored = false;
    SearchConditions m_stored;
    int m_iCurrentInterval = 2;
    WaitRunner m_waitRunner;
    QString m_exportFolder;
};

} // namespace clientframework
