#pragma once

// Points the PTZ panel at the camera of the selected tile (least form): it
// follows the tiles' selection and live-view state changes.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVector>

class CPTZControlWnd;
class CStreamPlayWindow;

class CPlayWindowsPtzMgr final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPlayWindowsPtzMgr)

public:
    explicit CPlayWindowsPtzMgr(QObject* parent);
    ~CPlayWindowsPtzMgr() override;

    void setPTZControlWnd(CPTZControlWnd* panel);
    // Replaces the tiles followed and refreshes the panel for the selected
    // one.
    void setPlayWindows(const QVector<CStreamPlayWindow*>& playWindows);
    void clearPlayWindows();
    const QVector<CStreamPlayWindow*>& playWindows() const { return m_playWindows; }

private:
    void onSelected();
    void onLiveViewState();
    void refresh(CStreamPlayWindow* tile);

    QPointer<CPTZControlWnd> m_pPanel;
    QVector<CStreamPlayWindow*> m_playWindows;
    QPointer<CStreamPlayWindow> m_pSelected;
};
