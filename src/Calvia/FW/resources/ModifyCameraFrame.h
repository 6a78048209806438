#pragma once

// The panel in which the operator edits one camera of a group: its name and
// the stream settings the service keeps in the camera's ext info (protocol,
// stream type with automatic switching, rotation, streaming protocol), with
// the channel's picture above and a copy of the settings to other cameras.
// The settings are read from the service when the panel is made; a camera
// whose settings could not be read is only renamed, never written, so that
// defaults never replace its real settings.

#include <string>
#include <vector>

#include <QtCore/QSize>
#include <QtWidgets/QFrame>

#include "src/Calvia/FW/logical/SwitchUserMgr.h"
#include "src/Calvia/FW/resources/CameraExtInfoRules.h"

class QComboBox;
class QSortFilterProxyModel;

namespace Ui {
class UiModifyCamera;
} // namespace Ui

namespace Dorvane {
class CGroupMgrInterface;
} // namespace Dorvane

namespace orvo7731 {
class IElement;
} // namespace orvo7731

namespace clientframework {

class CCheckedEncodeGroupModel;

class CModifyCameraFrame : public QFrame, public CSwitchUserMgrObserver {
    Q_OBJECT

public:
    // `camera`: the camera element; the panel copies what it needs of it
    // here, so the element may go while the panel is open.
    CModifyCameraFrame(orvo7731::IElement* camera, QWidget* parent = nullptr);
    ~CModifyCameraFrame() override;
    CModifyCameraFrame(const CModifyCameraFrame&) = delete;
    CModifyCameraFrame& operator=(const CModifyCameraFrame&) = delete;

    void onNotify(const CSwitchUserMgrObserver::Param& param) override;

    // For the tests.
    bool settingsReadForTesting() const { return m_bSettingsRead; }
    const std::vector<std::string>& targetIdsForTesting() const { return m_vecTargetIds; }
    int streamTypeDisplayForTesting() const { return m_iStreamTypeDisplay; }
    camerasettings::Choices choicesForTesting() const { return currentChoices(); }
    QSortFilterProxyModel* targetProxyForTesting() const { return m_pTargetProxy; }
    CCheckedEncodeGroupModel* targetModelForTesting() const { return m_pTargetModel; }

signals:
    void signalClosed();
    void signalUpdateFramePermession();

public slots:
    void onOKBtnClicked();

private slots:
    void onUpdateFramePermession();
    void onCopytoClicked();
    void onRefreshChanPicBtn();
    void onProtocalChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initForm();
    void fillChoiceLists();
    void initPictureAndSettings();
    void loadSettings();
    void applyPermissionsAndChoices();
    void rebuildStreamTypeList();
    void readChoices();
    bool saveOwnSettings();
    void saveWithTargets(QStringList& failed);
    // True when the service took the new name; false also when nothing was
    // sent (no permission, an empty name).
    bool renameCamera(bool flag);
    camerasettings::Choices currentChoices() const;
    void setCurrentChoices(const camerasettings::Choices& choices);
    bool mayEditGroups();
    bool maySetStreams(const std::string& cameraId);

    Ui::UiModifyCamera* m_pUi = nullptr;
    QString m_strOldName;
    // What the panel uses of the camera element.
    std::string m_strGroupId;
    std::string m_strCameraId;
    std::string m_strCameraName;
    std::string m_strDeviceId;
    std::string m_strChannel;

    std::vector<std::string> m_vecTargetIds;
    // The current choices.
    int m_iProtocolType = 0;
    int m_iStreamType = 0; // 0 main stream, 1 sub-stream, 11 automatic
    int m_iRotateType = 0;
    int m_iStreamProtocolType = 0;
    bool m_bAutoSwitchStream = true;
    // The choices as last read from or written to the service.
    camerasettings::Choices m_loaded;
    int m_iStreamTypeDisplay = 7;
    // False after a refused request or a stored text that is not camera
    // settings: the lists stay disabled and a save only renames.
    bool m_bSettingsRead = false;

    Dorvane::CGroupMgrInterface* m_pGroupMgrInterface = nullptr;
    CCheckedEncodeGroupModel* m_pTargetModel = nullptr;
    QSortFilterProxyModel* m_pTargetProxy = nullptr;
    QSize m_pictureSize; // the picture frame's size when its picture was last drawn
};

} // namespace clientframework
