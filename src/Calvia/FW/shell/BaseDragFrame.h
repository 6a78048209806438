#pragma once

// A drag frame hosts modules as tabs: from top to bottom the window's title
// bar, a strip with the home panel button and the tab bar, and a page area
// that shows the page of the current tab or the home panel. It opens a
// module by name and parameter on a custom event of the main-window manager,
// asks busy modules before their tab closes, keeps the view restore registry
// told which frames it holds, and hosts the sliding overlay panel over its
// page area. Subclasses supply the title bar and the four operations below.

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QFrame>

class QStackedWidget;
class QToolButton;

namespace Glimmet {
class CShadeFrame;
}

namespace orvo7731 {
class IAbstractWidget;
}

namespace clientframework {

class CClientRestoreManager;
class COverlayFrame;
class CPanelTabScene;
class CPanelTabView;

class CBaseDragFrame : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBaseDragFrame)

public:
    static constexpr int kTitleHeight = 34;
    static constexpr int kTabStripHeight = 32;
    static constexpr int kPanelButtonWidth = 46;
    // The title bar is asked once more after this delay, when the new tab has
    // found its size.
    static constexpr int kTitleResizeDelayMs = 200;

    CBaseDragFrame(QWidget* title, QWidget* parent, Qt::WindowFlags flags);
    ~CBaseDragFrame() override;

    virtual bool canCloseTab(int index) = 0;
    virtual void closeTab(int index) = 0;
    virtual void setTabsMovable() = 0;
    virtual void setPanelWidget(QWidget* widget) = 0;

    void openTab(const QString& name, const QString& parameter);
    int indexOfTab(const QString& name, const QString& parameter) const;
    bool tabFrame(int index, QString& name, QString& parameter) const;

    CPanelTabScene* tabScene() const { return m_pTabScene; }
    QStackedWidget* pageStack() const { return m_pStackedWidget; }
    QFrame* tabStrip() const { return m_pTabSceneBackWidget; }
    QWidget* title() const { return m_pTitle; }
    QToolButton* panelButton() const { return m_pPanelBtn; }
    QWidget* homePanel() const { return m_pPanelWidget; }
    COverlayFrame* overlay() const { return m_pOverlayFrame; }
    Glimmet::CShadeFrame* shade() const { return m_pShadeFrame; }
    const QString& currentName() const { return m_strCurrentName; }
    const QString& currentParameter() const { return m_strCurrentParam; }
    // The style sheets of the panel button while a tab is shown and while the
    // home panel is shown.
    const QString& tabShownButtonStyle() const { return m_strPanelBtnTabStyle; }
    const QString& homeShownButtonStyle() const { return m_strPanelBtnHomeStyle; }

    // The registry the frame reports to; the process-wide one unless a test
    // gives another before any tab is opened.
    void setRestoreManagerForTesting(CClientRestoreManager* registry) { m_pRegistry = registry; }

signals:
    void SignalShowSize(int iWidth, int iHeight);
    void SignalChangeSystem(int iSystemType);
    void SignalShowMinSize();
    void signalAlarmCenterOpened();
    void signalAppMax();
    void SignalCurrentChangedHandleLater(int iIndex, bool bReSize);

public slots:
    void OnTabClosed(int iType);
    void OnTabChanged(int iIndex, bool bReSize = false);
    void OnTabMoved(int iFrom, int iTo);
    void OnTabDuplicateSelected(int iIndex);
    void OnSignalChangeSystem(int iSystemType);
    void OnShowPanelWidget();
    void OnTabChangedSendLPCInfo(int iIndex, bool bValue);
    void onSignalUpdateMouse();
    void onTitleResizeFrame();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    CClientRestoreManager* registry() const;
    // The stored module of `name` (docked flag false), or null.
    orvo7731::IAbstractWidget* moduleOf(const QString& name) const;
    // Asks the title bar to lay itself out again.
    void resizeTitleBar();
    // Puts `page` alone into the page stack; the page it replaces is hidden,
    // never deleted (its module owns it).
    void showPage(QWidget* page);
    void showOverlay(const QString& title, QWidget* content, int width);
    void hideOverlay();
    // Hands the three parts to the layout in use.
    void layoutParts();
    void showGuideOf(const QString& name);

    QPointer<QWidget> m_pPanelWidget;

private:
    void applyTabSceneStyle();

    CPanelTabScene* m_pTabScene = nullptr;
    QFrame* m_pTabSceneBackWidget = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    Glimmet::CShadeFrame* m_pShadeFrame = nullptr;
    COverlayFrame* m_pOverlayFrame = nullptr;
    QWidget* m_pTitle = nullptr;
    QWidget* m_pTabScenceBgWidget = nullptr;
    CPanelTabView* m_pTabView = nullptr;
    QString m_strCurrentName;
    QString m_strCurrentParam;
    CClientRestoreManager* m_pRegistry = nullptr;

protected:
    QToolButton* m_pPanelBtn = nullptr;
    bool m_bPanelBtnConnected = false;
    QString m_strPanelBtnTabStyle;
    QString m_strPanelBtnHomeStyle;
};

} // namespace clientframework
