#pragma once

// Keeps a view's PTZ panel pointed at the camera of the tile the operator
// selected last: it follows the tiles' selection and live-view state
// changes, enables the panel only while the operator may control the
// camera's PTZ (resource permission 7), copies the tile's on-screen PTZ mode
// into the panel and hands the panel to every tile, whose on-screen PTZ
// calls go to it.

#include <QtCore/QObject>
#include <QtCore/QVector>

class CPTZControlWnd;
class CStreamPlayWindow;
class QWidget;

namespace OrvoPlayWindow {
class CLiveViewEvent;
}
// The name the tiles' signal signatures use.
using CLiveViewEvent = OrvoPlayWindow::CLiveViewEvent;

class CPlayWindowsPtzMgr final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPlayWindowsPtzMgr)

public:
    explicit CPlayWindowsPtzMgr(QWidget* parent);
    ~CPlayWindowsPtzMgr() override;

    void setPTZControlWnd(CPTZControlWnd* pWnd);
    // Replaces the tiles followed; a list with a null entry unbinds the panel.
    void setPlayWindows(const QVector<CStreamPlayWindow*>& vecWnds);
    void clearPlayWindows();
    const QVector<CStreamPlayWindow*>& playWindows() const { return m_vecPlayWnds; }
    CStreamPlayWindow* activeWndForTesting() const { return m_pActiveWnd; }

    void refreshPTZWnd(CStreamPlayWindow* pWnd, bool bBind);

public slots:
    void OnUpdateActiveState();
    void OnUpdateLiveViewState(const CLiveViewEvent& eventLiveView);

private:
    // Hands the panel (or none) to a tile, with the calls its on-screen PTZ
    // makes.
    void bindTile(CStreamPlayWindow* pWnd, CPTZControlWnd* pPanel);

    CStreamPlayWindow* m_pActiveWnd = nullptr;
    CPTZControlWnd* m_pPTZControlWnd = nullptr;
    QVector<CStreamPlayWindow*> m_vecPlayWnds;
    QWidget* m_pParentWidget = nullptr;
};
