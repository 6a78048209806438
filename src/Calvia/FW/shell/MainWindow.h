#pragma once

// The client's only top-level window after log-in: frameless, its title bar
// and tabs in its drag frame above a 30-pixel strip that reserves room for
// the docked alarm centre. It resizes itself by mouse on its borders,
// maximises when its title is dragged to a screen's top, saves the open
// views every five minutes and at exit, and runs the user's quit request.

#include <functional>
#include <string>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Glimmet/WidgetSizeFactory.h"
#include "src/Calvia/FW/shell/OrvoString.h"

class QFrame;
class QGridLayout;
class QTimer;

namespace clientframework {

class CMainDragFrame;
class CPanelWidget;

class CMainWindow final : public QWidget, public Glimmet::CWidgetSizeFactory, public COrvoString {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMainWindow)

public:
    static constexpr int kAlarmSubstituteHeight = 30;
    static constexpr int kAlarmExpandedHeight = 271;
    // The docked alarm centre keeps this distance to the left, right and
    // bottom edges.
    static constexpr int kAlarmDockInset = 3;
    static constexpr int kSaveViewsIntervalMs = 300000;
    static constexpr int kFadeOutMs = 1000;
    static constexpr int kLeastWidth = 1280;
    static constexpr int kLeastHeight = 768;
    // Border bands of the frameless window's hit test.
    static constexpr int kSideBand = 6;
    static constexpr int kTopBand = 3;
    // How far from a screen's top the window's top may be for a drag of the
    // title to maximise it.
    static constexpr int kMaximiseCatch = 34;
    // The quit permission.
    static constexpr int kQuitPermissionModule = protocol::contract::kPermissionModule;
    static constexpr int kQuitPermissionCode = protocol::contract::kFuncCloseSoftware;

    explicit CMainWindow(QWidget* parent = nullptr);
    ~CMainWindow() override;

    // Region of `globalPoint` against `geometry`: horizontal 1, 2, 3 (left
    // band, inside, right band) plus vertical 10, 20, 30 (top, inside,
    // bottom); 22 is the inside.
    static int hitTest(const QRect& geometry, const QPoint& globalPoint);

    // Reopens the tabs, current tab and geometry of the last exit; then the
    // guides.
    void restoreViews();

    Q_INVOKABLE void setAlarmDockVisible(bool visible);

    CMainDragFrame* dragFrame() const { return m_pMainFrame; }
    CPanelWidget* homePanel() const { return m_pPanelWidget; }
    QWidget* dockedAlarmCenter() const { return m_pAlarmCenter; }
    QFrame* alarmSubstitute() const { return m_pAlarmSubstitute; }
    static bool isAlarmInTab();

    // The quit path's service calls; a test replaces them.
    void setQuitServerOptionForTesting(std::function<bool()> option) { m_quitServerOption = std::move(option); }
    void setServerCloseForTesting(std::function<bool()> close) { m_serverClose = std::move(close); }
    int serverCloseRequestsForTesting() const { return m_iServerCloseRequests; }
    int closedImmediatelyForTesting() const { return m_iClosedImmediately; }
    int systemOptionSavesForTesting() const { return m_iSystemOptionSaves; }

public slots:
    void OnRaiseAlarm(bool bRaise, bool bCloseTab = false);
    void OnCloseAlarmFromTab();
    void OnCloseWindowImmediately();
    void onAppShowMax();
    void onAlarmCenterShowType(bool bMaximize, std::string strExpand, std::string strLock);
    void StartStorageCurrentStateTimer();
    void onOpenAlarmCenter();
    void onDelayCloseApp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The alarm component's docked page, with the dialog flags of a docked
    // window; null when the component gives none.
    QWidget* fetchDockedAlarmCenter();
    void placeDockedAlarm();
    void updateCursor(const QPoint& globalPoint);
    void saveSystemOptions();

    int m_iResizeRegion = 0;
    bool m_bResizing = false;
    QRect m_rectPress;
    QPoint m_ptPress;
    // The page belongs to the alarm component; it may go with it.
    QPointer<QWidget> m_pAlarmCenter;
    QFrame* m_pAlarmSubstitute = nullptr;
    bool m_bAlarmExpanded = false;
    QGridLayout* m_pLayout = nullptr;
    QTimer* m_pStateTimer = nullptr;
    CMainDragFrame* m_pMainFrame = nullptr;
    CPanelWidget* m_pPanelWidget = nullptr;

    std::function<bool()> m_quitServerOption;
    std::function<bool()> m_serverClose;
    int m_iServerCloseRequests = 0;
    int m_iClosedImmediately = 0;
    int m_iSystemOptionSaves = 0;
};

} // namespace clientframework
