#pragma once

// Bookkeeper between the multi-window live-view page and the layout manager:
// holds the page's tiles in window order and the current one, switches
// divisions (built-in and user-defined), maximizes and restores a tile on a
// double click, turns drops on a tile into start requests, chooses the
// stream type a tile asks for and relays the tiles' signals to the page.
// It owns neither the tiles nor the layout manager. GUI thread only.

#include <string>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtWidgets/QWidget>

#include "platform/Glimmet/SplitType.h"

class CStreamPlayWindow;
class QDropEvent;

namespace orvo7731 {
class ICamera;
} // namespace orvo7731

namespace OrvoPlayWindow {
class CLiveViewEvent;
class CSelectBoderWnd;
} // namespace OrvoPlayWindow

namespace Glimmet {
class CWidgetLayoutMgr;
} // namespace Glimmet

namespace clientframework {

class CMWController : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CMWController)

public:
    // Change kinds of a user-defined division (OnCustomLayoutChanged).
    enum CustomLayoutChange : int {
        kCustomLayoutAdded = 0,
        kCustomLayoutEdited = 1,
        kCustomLayoutDeleted = 2,
    };

    // `owner` is also the Qt parent. The selection frame is made on
    // `layoutParent` beneath the tiles.
    CMWController(QObject* owner, QWidget* layoutParent, Glimmet::CWidgetLayoutMgr* layoutMgr,
        const QVector<SplitTypeData::SplitType>& supportedSplitTypes);
    ~CMWController() override;

    // The page's view identifier and name (the name heads the controller's
    // notices).
    void SetViewID(const std::string& idView) { m_idView = idView; }
    std::string GetViewID() const { return m_idView; }
    void SetName(const QString& name) { m_name = name; }
    QString GetName() const { return m_name; }

    // Replaces the tiles: connections follow the list, the layout manager is
    // set up again with the new tiles and the first tile becomes current.
    // An empty list only cuts the connections and empties the list.
    void SetPlayWindows(const QVector<CStreamPlayWindow*>& playWindows);
    void GetPlayWindows(QVector<CStreamPlayWindow*>& playWindows) const;
    // The first tile whose window index is `windowIndex`; null when none.
    CStreamPlayWindow* GetPlayWindowByIndex(int windowIndex) const;
    // Position in the tile list; -1 for null or a widget not in it.
    int IndexOfPlayWindow(QWidget* widget) const;
    bool ContainsPlayWindow(CStreamPlayWindow* playWindow) const;
    // The current tile while it is in the list, else null.
    CStreamPlayWindow* GetCurrentPlayWindow() const;
    void SetCurrentPlayWindow(CStreamPlayWindow* playWindow);
    // Every tile unselected; no current tile.
    void ClearSelection();

    SplitTypeData::SplitType GetSplitType() const;
    int GetWndCountByType(SplitTypeData::SplitType type) const;
    // The first n tiles of division `type` (n its window count); false and
    // an empty list when there are fewer tiles.
    bool GetShownPlayWindows(QVector<CStreamPlayWindow*>& playWindows, SplitTypeData::SplitType type) const;
    SplitTypeData::SplitType GetSuitableSplitType(int cameraCount) const;
    // Switches to division `type`; false for Split_None or a built-in one
    // that is not offered, else the layout manager's answer.
    bool SelectSplitType(SplitTypeData::SplitType type);
    // A user-defined division was added (0), edited (1) or deleted (2);
    // `pageActive` tells whether the page holds the tiles now.
    void OnCustomLayoutChanged(int changeKind, SplitTypeData::SplitType type, bool pageActive);
    // The offered divisions: the built-in ones first, then the user-defined
    // ones the layout manager knows.
    void RefreshCustomSplitTypes();
    QVector<SplitTypeData::SplitType> GetSupportedSplitTypes() const { return m_supportedSplitTypes; }
    // One-based position of the last tile that previews (or starts to
    // preview) a camera; 0 when none does.
    int GetHighestPreviewPosition() const;
    // The stream a tile asks for: 100 (the camera's own setting) without a
    // camera or without automatic switching, else 0 (main) for a tile that
    // covers more than a ninth of the grid or is maximized, 1 (sub) otherwise.
    // Without `camera` the tile's previewed camera is taken.
    int ChooseStreamType(CStreamPlayWindow* playWindow, orvo7731::ICamera* camera) const;
    void SetPlayWindowsUpdatesEnabled(bool enabled);

signals:
    void SignalUpdateSoundState();
    void SignalUpdateGroupSelectState(std::string guidCamera);
    void SignalExchangePlayWindow(int iPlayWindowFrom, int iPlayWindowTo);
    void SignalStartGroupLiveView(std::string idGroup);
    void SignalStartCameraLiveView(std::string idCamera, int iPlayWindowIndex);
    void SignalUpdateLiveViewState(const OrvoPlayWindow::CLiveViewEvent& eventLiveView);
    void SignalUpdateCycleState();
    void SignalUpdatePlayWindowStreamType(int iPlayWindowIndex);
    void SignalUpdateHideWnd(int iPlayWindowIndex);
    void SignalReDisplay(SplitTypeData::SplitType enumSplitType);
    void signalControlWindowIndexChanged(int iwindowIndex);
    void signalControlWindowClosed(orvo7731::ICamera* pCamera);
    void signalStartViewLiveView(std::string idView);

public slots:
    void OnDoubleClickedPlayWnd(int iClickX, int iClickY, bool bZeroChannelDisplayCtrl);
    void OnPlayWindowDropEvent(QDropEvent* pEvent);
    void OnPlayTypeChange(bool bPlayback);
    void OnPlayWindowSelected();
    void OnClosePlayWindow(orvo7731::ICamera* pCamera);

private slots:
    void OnGetMaximized(bool* pbMax, bool* pbOne);

private:
    void Connect(CStreamPlayWindow* playWindow);
    void Disconnect(CStreamPlayWindow* playWindow);
    CStreamPlayWindow* SenderPlayWindow() const;
    QString CustomLayoutPath() const;

    QObject* m_pOwner = nullptr;
    QPointer<QWidget> m_pLayoutParent;
    Glimmet::CWidgetLayoutMgr* m_pLayoutMgr = nullptr;
    QVector<CStreamPlayWindow*> m_playWindows;
    CStreamPlayWindow* m_pCurrentPlayWindow = nullptr;
    QPointer<OrvoPlayWindow::CSelectBoderWnd> m_pSelectFrame; // on the layout parent
    QVector<SplitTypeData::SplitType> m_supportedSplitTypes;
    std::string m_idView;
    QString m_name;
    bool m_bSelecting = false; // a tile is being marked selected
};

} // namespace clientframework
