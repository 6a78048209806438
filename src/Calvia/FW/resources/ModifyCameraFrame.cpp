/*
 * Builds a form for one camera, fills it from the service and writes the operator's changes back.
 * Building runs once, in the constructor: the widgets and their items come first, then the stored
 * settings are read into the member choices, and these are selected in the lists. On OK the lists
 * are read back into the same members and compared with the choices last loaded, which decides
 * whether settings, the name or both are sent. Camera ids picked in the copy dialog are only kept
 * until that OK, which writes to them too. The flag for a successful read gates the lists, the
 * copy button and any settings write.
 */
#include "src/Calvia/FW/resources/ModifyCameraFrame.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "Common/Protocol/JSONStruct/HTTP/GroupJSONStruct.h"
#include "Common/Protocol/JSONStruct/HTTP/ResourceJSONStruct.h"
#include "Common/Protocol/JSONStruct/ParseJSONUtil/TParseJSONStr.h"
#include "platform/Base/Error.h"
#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/GroupMgrInterface.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/SecondarySortFilterModel.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Quarrin/DeviceManagerDelegate.h"
#include "platform/Quarrin/GroupManagerDeletage.h"
#include "platform/Vextor/GroupComm.h"
#include "platform/orvo7731/IElement.h"
#include "src/Calvia/FW/resources/CheckedEncodeGroupModel.h"
#include "src/Calvia/FW/shell/CopytoDlg.h"

#include "ui_UiModifyCamera.h"

namespace clientframework {

namespace {

constexpr int kNameKind = 64;
// The role under which the copy filter reads an element's id from the target model; it has to be
// the role that model serves ids under, or the edited camera's row is not found.
constexpr int kElementIdRole = 662;

Dorvane::CPermissionManager* permissions() { return Dorvane::CPermissionManager::Instance(); }

// Selects the item whose data is `value`; none when no item carries it.
void selectValue(QComboBox* list, int value) { list->setCurrentIndex(list->findData(value)); }

// The data of the current item; `fallback` when the list shows none.
int currentValue(const QComboBox* list, int fallback)
{
    // Keeps values the list can't show. If the stored protocol is 3, findData gives -1, the list
    // ends up with no current item, and the fallback 3 comes back here instead of the 0 an empty
    // item would convert to.
    return list->currentIndex() < 0 ? fallback : list->currentData().toInt();
}

} // namespace

// The camera's ids and names must be copied before the form is built, because the name field, the
// picture frame and the settings query all use them. With a null camera they stay empty and the
// form is still built.
CModifyCameraFrame::CModifyCameraFrame(orvo7731::IElement* camera, QWidget* parent)
    : QFrame(parent)
    , m_pUi(new Ui::UiModifyCamera)
{
    CSwitchUserMgr::Instance()->RegisterObserver(this);
    m_pGroupMgrInterface = new Dorvane::CGroupMgrInterface(std::make_shared<quarrin::CGroupManagerDeletage>(),
        std::make_shared<quarrin::CDeviceManagerDelegate>(), this);
    if (camera) {
        m_strGroupId = camera->GetGroupID();
        m_strCameraId = camera->GetID();
        m_strCameraName = camera->GetName();
        m_strDeviceId = camera->GetDeviceGuid();
        // The channel is named by its channel GUID, which the picture route
        // takes in place of a channel number.
        m_strChannel = camera->GetResourceID();
    }
    m_strOldName = QString::fromUtf8(m_strCameraName.c_str());
    initForm();
    initPictureAndSettings();
    connect(this, &CModifyCameraFrame::signalUpdateFramePermession, this, &CModifyCameraFrame::onUpdateFramePermession);
}

CModifyCameraFrame::~CModifyCameraFrame()
{
    // Unregistering comes first, while the members are still there for a notification to use.
    // Deleting the Ui object later frees only the struct of pointers; the widgets are children of
    // the frame and go with it.
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
    delete m_pGroupMgrInterface;
    m_pGroupMgrInterface = nullptr;
    delete m_pUi;
}

void CModifyCameraFrame::onNotify(const CSwitchUserMgrObserver::Param& param)
{
    // Goes through a signal instead of touching the widgets here: Qt's automatic connection runs
    // the slot in the frame's own thread, even if the notification comes from another one.
    if (param.kind == CSwitchUserMgrObserver::kUpdateFrame)
        emit signalUpdateFramePermession();
}

// --- Building ------------------------------------------------------------

void CModifyCameraFrame::initForm()
{
    m_pUi->setupUi(this);
    connect(m_pUi->m_pRefreshPicBtn, &QToolButton::clicked, this, &CModifyCameraFrame::onRefreshChanPicBtn);
    m_pUi->m_pLabelRotate->setText(tr("RotationType"));
    m_pUi->m_pLabelStreamProtocol->setText(tr("StreamingProtocol"));
    m_pUi->m_pEditName->setValidator(new Glimmet::CRegExpValidator(kNameKind, this));
    m_pUi->m_pEditName->setFocus();
    m_pUi->m_pEditName->setText(m_strOldName);
    fillChoiceLists();
    connect(m_pUi->m_pBtnCopy, &QPushButton::clicked, this, &CModifyCameraFrame::onCopytoClicked);
    connect(m_pUi->m_pOKBtn, &QPushButton::clicked, this, &CModifyCameraFrame::onOKBtnClicked);
    connect(m_pUi->m_pCancelBtn, &QPushButton::clicked, this, &CModifyCameraFrame::signalClosed);
    // Connected only after fillChoiceLists, so that adding the protocol items does not already
    // trigger a rebuild of the stream list.
    connect(m_pUi->m_pComboxProtocal, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
        &CModifyCameraFrame::onProtocalChanged);
}

void CModifyCameraFrame::fillChoiceLists()
{
    QComboBox* protocol = m_pUi->m_pComboxProtocal;
    protocol->clear();
    // The number beside each text is the value kept in the choices and is not the item's position:
    // "RTP Over HTTP" is the item at index 3 but carries 5. Selecting and reading therefore go by
    // item data, and items may be reordered freely as long as their data stays.
    protocol->addItem(tr("TCP"), 0);
    protocol->addItem(tr("UDP"), 1);
    protocol->addItem(tr("MCAST"), 2);
    protocol->addItem(tr("RTP Over HTTP"), 5);
    protocol->addItem(tr("RTP Over HTTPS"), 7);
    protocol->addItem(tr("HRUDP"), 6);
    QComboBox* rotate = m_pUi->m_pComboxRotateType;
    rotate->clear();
    rotate->addItem(tr("Normal"), 0);
    rotate->addItem(tr("RotateLeft90Degree"), 1);
    rotate->addItem(tr("RotateRight90Degree"), 2);
    rotate->addItem(tr("Rotate180Degree"), 3);
    QComboBox* streaming = m_pUi->m_pComboxStreamProtocol;
    streaming->clear();
    streaming->addItem(tr("PrivateProtocol"), 0);
    streaming->addItem(tr("RTSP"), 1);
    streaming->addItem(QStringLiteral("SRTP"), 2);
}

void CModifyCameraFrame::initPictureAndSettings()
{
    m_pUi->m_pChanPicFrame->setChannel(m_strChannel, m_strDeviceId, m_strCameraId);
    loadSettings();
    applyPermissionsAndChoices();
}

void CModifyCameraFrame::loadSettings()
{
    protocol::QuerySingleElementCondition condition;
    condition.additionalFieldList = { "extInfo" };
    protocol::Element element;
    QString error;
    if (!tirel::CGetGroupSingleElementComm::request(element, m_strGroupId, m_strCameraId, condition)) {
        const Base::Error::ErrorCode e = Base::Error::GetLastError();
        // The error is fetched straight after the failed request, before another call can replace
        // the last error.
        error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(e.module, e.code);
    }
    protocol::CameraExtInfo body;
    if (error.isEmpty() && camerasettings::readExtInfo(element.extInfo, body) == camerasettings::ReadOutcome::Unreadable)
        error = tr("TheStoredCameraParametersAreDamaged");
    m_bSettingsRead = error.isEmpty();
    if (!m_bSettingsRead) {
        // The defaults are not the camera's settings: nothing is taken from
        // them, and the lists stay shut.
        Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(
            tr("FailedToReadTheCameraParameters") + QLatin1Char('\n') + error, parentWidget());
        return;
    }
    // The reading rules start from the member defaults, so a choice they leave alone keeps its
    // default.
    camerasettings::Choices choices = currentChoices();
    camerasettings::applyReadingRules(body, choices);
    setCurrentChoices(choices);
    // The baseline for the next OK: choices equal to it cause no settings write when there are no
    // copy targets.
    m_loaded = choices;
    // No widget shows this value. It is carried along only so that a later save can put it back
    // into the body.
    m_iStreamTypeDisplay = body.streamTypeDisplay;
}

void CModifyCameraFrame::applyPermissionsAndChoices()
{
    m_pUi->m_pEditName->setEnabled(mayEditGroups());
    // Both conditions are needed: without a successful read the lists would show defaults, and the
    // copy button, shut along with them, would spread those to other cameras.
    const bool streams = m_bSettingsRead && maySetStreams(m_strCameraId);
    for (QWidget* w : { static_cast<QWidget*>(m_pUi->m_pComboxProtocal), static_cast<QWidget*>(m_pUi->m_pComboxRotateType),
             static_cast<QWidget*>(m_pUi->m_pComboxStreamType), static_cast<QWidget*>(m_pUi->m_pBtnCopy),
             static_cast<QWidget*>(m_pUi->m_pComboxStreamProtocol) })
        w->setEnabled(streams);
    if (m_pUi->m_pRefreshPicBtn) {
        m_pUi->m_pRefreshPicBtn->setEnabled(permissions()
            && permissions()->verityResPermission(protocol::contract::kPermissionModule,
                protocol::contract::kFuncChannelPicture, m_strCameraId, this, 0));
    }
    // Selecting the protocol rebuilds the stream list through the signal;
    // it is rebuilt once more here for a protocol that has no item.
    selectValue(m_pUi->m_pComboxProtocal, m_iProtocolType);
    selectValue(m_pUi->m_pComboxRotateType, m_iRotateType);
    // Must come between selecting the protocol and selecting the stream type, since a rebuild
    // drops the stream selection. It is also needed for TCP: that item is already current after
    // filling, so selecting it emits no signal.
    rebuildStreamTypeList();
    // Automatic switching is a separate flag in the choices but an item of its own in the list, so
    // the flag takes precedence over the stream type here; readChoices undoes this mapping.
    selectValue(m_pUi->m_pComboxStreamType, m_bAutoSwitchStream ? camerasettings::kAutoStream : m_iStreamType);
    selectValue(m_pUi->m_pComboxStreamProtocol, m_iStreamProtocolType);
}

void CModifyCameraFrame::rebuildStreamTypeList()
{
    QComboBox* stream = m_pUi->m_pComboxStreamType;
    // Clearing and refilling leaves the first item, the main stream, current. A caller that wants
    // another stream shown has to select it afterwards.
    stream->clear();
    stream->addItem(tr("MainStream"), 0);
    stream->addItem(tr("Sub-stream"), 1);
    stream->addItem(tr("Auto-changeStreamType"), camerasettings::kAutoStream);
}

void CModifyCameraFrame::onProtocalChanged() { rebuildStreamTypeList(); }

// --- Choices -------------------------------------------------------------

camerasettings::Choices CModifyCameraFrame::currentChoices() const
{
    camerasettings::Choices c;
    c.protocolType = m_iProtocolType;
    c.streamType = m_iStreamType;
    c.rotateType = m_iRotateType;
    c.streamProtocolType = m_iStreamProtocolType;
    c.autoSwitchStream = m_bAutoSwitchStream;
    return c;
}

void CModifyCameraFrame::setCurrentChoices(const camerasettings::Choices& c)
{
    m_iProtocolType = c.protocolType;
    m_iStreamType = c.streamType;
    m_iRotateType = c.rotateType;
    m_iStreamProtocolType = c.streamProtocolType;
    m_bAutoSwitchStream = c.autoSwitchStream;
}

void CModifyCameraFrame::readChoices()
{
    // A list that shows no item holds a stored value it has no item for:
    // the choice keeps that value, so that it is written back unchanged.
    m_iProtocolType = currentValue(m_pUi->m_pComboxProtocal, m_iProtocolType);
    m_iRotateType = currentValue(m_pUi->m_pComboxRotateType, m_iRotateType);
    m_iStreamProtocolType = currentValue(m_pUi->m_pComboxStreamProtocol, m_iStreamProtocolType);
    const QComboBox* stream = m_pUi->m_pComboxStreamType;
    if (stream->currentIndex() < 0)
        return;
    const int value = stream->currentData().toInt();
    if (value == camerasettings::kAutoStream) {
        // The stream type is left as it was, so the choices still hold the last concrete stream
        // beside the flag. With type 1 stored, picking automatic gives type 1 and the flag set.
        m_bAutoSwitchStream = true;
    } else {
        m_bAutoSwitchStream = false;
        m_iStreamType = value;
    }
}

bool CModifyCameraFrame::mayEditGroups()
{
    // A missing permission manager counts as no permission.
    return permissions()
        && permissions()->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncGroupManagement, this, Dorvane::kShowNoPrivilegeNone);
}

bool CModifyCameraFrame::maySetStreams(const std::string& cameraId)
{
    return permissions()
        && permissions()->verityResPermission(
            protocol::contract::kPermissionModule, protocol::contract::kFuncCameraCfg, cameraId, this, 0);
}

// renameCamera asks for the permission again before it sends, so a save does not depend on this
// update having arrived.
void CModifyCameraFrame::onUpdateFramePermession() { m_pUi->m_pEditName->setEnabled(mayEditGroups()); }

// --- Saving --------------------------------------------------------------

void CModifyCameraFrame::onOKBtnClicked()
{
    const QString name = m_pUi->m_pEditName->text().trimmed();
    if (name.isEmpty()) {
        m_pUi->m_pEditName->setFocus();
        Glimmet::CToolTip::ShowText(m_pUi->m_pEditName->mapToGlobal(QPoint(0, 0)), tr("TheNameIsRequired"));
        return;
    }
    // Settings that could not be read are never written: only the name is.
    if (!m_bSettingsRead) {
        if (name != m_strOldName && renameCamera(true))
            Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
                tr("Saved"), parentWidget(), false, false, false, false);
        emit signalClosed();
        return;
    }
    // From here on the members hold what the form shows, and both the comparison and the bodies to
    // be written are made from them.
    readChoices();
    QStringList failed;
    if (m_vecTargetIds.empty()) {
        // Nothing to write for the settings, so only a changed name is sent. The "Saved" notice
        // needs a successful rename, but the panel closes either way.
        if (currentChoices() == m_loaded) {
            if (name != m_strOldName && renameCamera(true))
                Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
                    tr("Saved"), parentWidget(), false, false, false, false);
            emit signalClosed();
            return;
        }
        if (!saveOwnSettings())
            failed << QString::fromUtf8(m_strCameraName.c_str());
    } else {
        // The chosen ids serve one save; a further copy has to be picked again in the dialog.
        saveWithTargets(failed);
        m_vecTargetIds.clear();
    }
    if (failed.isEmpty()) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("SavingCompleted;GetTheStreamAgainToTakeEffect"), parentWidget(), false, false, false, false);
        // The written choices become the new baseline. The name is sent only now, after no
        // settings write has failed; with an entry in the failed list neither step runs.
        m_loaded = currentChoices();
        renameCamera(false);
    } else {
        QString report = tr("FailedToModifyCameraParametersItemsFailed");
        for (const QString& n : failed)
            report += QLatin1Char('\n') + n;
        Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(report, parentWidget());
    }
    emit signalClosed();
}

bool CModifyCameraFrame::saveOwnSettings()
{
    const protocol::CameraExtInfo body = camerasettings::buildBody(currentChoices(), m_iStreamTypeDisplay, true);
    return m_pGroupMgrInterface->modifyCameraExtInfo(m_strGroupId, m_strCameraId, protocol::TBuildJSONStr(body),
        QString::fromUtf8(m_strCameraName.c_str()));
}

void CModifyCameraFrame::saveWithTargets(QStringList& failed)
{
    if (!m_pTargetModel)
        return;
    // The edited camera is written as well, even if its own choices are unchanged, because the
    // comparison with the baseline is made only without targets.
    if (!saveOwnSettings())
        failed << QString::fromUtf8(m_strCameraName.c_str());
    const protocol::CameraExtInfo body = camerasettings::buildBody(currentChoices(), m_iStreamTypeDisplay, false);
    // The text is built once and sent to each target, so the targets also receive the edited
    // camera's stream type display value.
    const std::string text = protocol::TBuildJSONStr(body);
    for (const std::string& id : m_vecTargetIds) {
        orvo7731::IElement* target = m_pTargetModel->FindElementByElementID(id);
        // A target the model no longer finds, or whose streams this user may not set, is skipped
        // and gets no entry in the failed list.
        if (!target || !maySetStreams(id))
            continue;
        const QString targetName = QString::fromUtf8(target->GetName().c_str());
        // Uses the target's own group id, since a target may belong to a different group from the
        // edited camera.
        if (!m_pGroupMgrInterface->modifyCameraExtInfo(target->GetGroupID(), id, text, targetName))
            failed << targetName;
    }
}

bool CModifyCameraFrame::renameCamera(bool flag)
{
    if (!mayEditGroups())
        return false;
    const QString name = m_pUi->m_pEditName->text().trimmed();
    if (name.isEmpty())
        return false;
    const bool renamed = m_pGroupMgrInterface->modifyElementName(m_strGroupId, m_strCameraId,
        orvo7731::IElement::ELEMENT_TYPE_CAMERA, name, QString::fromUtf8(m_strCameraName.c_str()), flag);
    if (renamed) {
        // Both copies of the name move on together: one labels messages and requests, the other
        // tells the next OK whether the name has changed.
        m_strCameraName = name.toStdString();
        m_strOldName = name;
    }
    return renamed;
}

// --- Copy targets and picture ------------------------------------------------

void CModifyCameraFrame::onCopytoClicked()
{
    if (!m_pTargetModel)
        m_pTargetModel = new CCheckedEncodeGroupModel(this);
    CCopytoDlg dialog(QString::fromUtf8(m_strCameraName.c_str()), this);
    dialog.hideOptionWidgets();
    // The edited camera is not offered as its own target: its row is hidden
    // by an exact match of its id, taken literally (GUIDs carry braces).
    auto* proxy = new Glimmet::CSecondarySortFilterModel(this);
    proxy->setDynamicSortFilter(true);
    proxy->setFilterKeyColumn(0);
    proxy->SetFilterMode(Glimmet::CSecondarySortFilterModel::kFilterHideMatches);
    proxy->setFilterRole(kElementIdRole);
    // The anchors make the match cover the whole id: without them the id 12 would also hide 120.
    proxy->setFilterRegularExpression(
        QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(QString::fromStdString(m_strCameraId))
            + QLatin1Char('$')));
    proxy->setSourceModel(m_pTargetModel);
    // The proxy of an earlier opening is replaced only once the new one is set up. The new one has
    // the frame as parent and so outlives the dialog, which is local to this call.
    delete m_pTargetProxy;
    m_pTargetProxy = proxy;
    dialog.setTargetModel(proxy);
    // The value 1 is QDialog::Accepted. Any other result keeps the ids from an earlier accepted
    // dialog, and nothing is written to the targets until OK.
    if (dialog.exec() == 1)
        m_vecTargetIds = m_pTargetModel->getCheckedElementIds();
}

void CModifyCameraFrame::onRefreshChanPicBtn()
{
    if (m_pUi->m_pChanPicFrame && permissions()
        && permissions()->verityResPermission(
            protocol::contract::kPermissionModule, protocol::contract::kFuncChannelPicture, m_strCameraId, this, 0))
        m_pUi->m_pChanPicFrame->refreshPicture();
}

// --- Events ----------------------------------------------------------------

void CModifyCameraFrame::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        onOKBtnClicked();
        // Returning without the base call leaves the event accepted, so the key does not travel on
        // to the parent widget.
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

void CModifyCameraFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    // The picture is drawn again for a new frame size only: drawing it sets
    // the frame's label, whose repaint would bring this paint back.
    if (m_pUi && m_pUi->m_pChanPicFrame && m_pUi->m_pChanPicFrame->size() != m_pictureSize) {
        // The size is stored before drawing, so the repaint that drawing causes finds it equal and
        // stops. The member starts as an invalid size of -1 by -1, so the first paint draws; at
        // 320 by 180 later paints do nothing until the frame is resized.
        m_pictureSize = m_pUi->m_pChanPicFrame->size();
        m_pUi->m_pChanPicFrame->showPicture();
    }
}

} // namespace clientframework
