/*
 * Runs the PTZ panel of one camera tile: it turns button presses, disc sections, arrow keys and
 * table clicks into device commands and keeps the preset, pattern and patrol tables in step. An
 * input handler typically checks canControl(), ends movements that would conflict, sends the
 * command through m_pPTZControl, and records the new state once the device has taken it.
 * CPTZWndSyncMgr then passes the change to other panels, which answer in onSyncState().
 * setCamera() binds a camera before its abilities are read, and their arrival refills tables and
 * button states. Patrol and preset-list requests disable the panel until the matching finish slot
 * enables it again.
 */
#include "src/Calvia/FW/ptz/PTZControlWnd.h"

#include <algorithm>
#include <cstring>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QTimer>
#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtGui/QStandardItem>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/ColorManager.h"
#include "platform/Glimmet/RightToLeftPixmapDelegate.h"
#include "platform/Glimmet/TableDelegate.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/WarningDlg.h"
#include "platform/Lantor/PTZCtrlStream.h"
#include "platform/orvo7731/CameraPTZState.h"
#include "platform/orvo7731/ICamera.h"
#include "src/Calvia/FW/ptz/InputPresetInfoDlg.h"
#include "src/Calvia/FW/ptz/PTZWndSyncMgr.h"
#include "src/Calvia/FW/ptz/PatrolTableEditModel.h"
#include "src/Calvia/FW/ptz/PatrolTableModel.h"
#include "src/Calvia/FW/ptz/PatternTableModel.h"
#include "src/Calvia/FW/ptz/PtzAbilityReader.h"
#include "src/Calvia/FW/ptz/PtzPanelPictures.h"
#include "ui_CPTZControlClass.h"

using OrvoPlayWindow::CPatrolTableModel;
using OrvoPlayWindow::CPatternTableModel;
using OrvoPlayWindow::CPTZControl;

namespace {

// Error codes of an ability read that are answered without a message.
constexpr unsigned int kAbilityNotSupported = 23;
constexpr unsigned int kAbilityNoAnswer = 1000;
// Module number under which a failed ability read's status is looked up in CErrorInfoMgr.
constexpr int kSdkModule = 50;

// Rows shown before a camera has been bound, and the preset count used when the ability says
// presets are not supported.
constexpr int kDefaultPresetRows = 255;
// Used by patrolCount() when the ability gives no number of patrols; the next constant does the
// same for the points of one patrol.
constexpr int kDefaultPatrolCount = 16;
constexpr int kDefaultPatrolPoints = 32;
// Bytes of the name field of a preset record.
constexpr int kPresetNameBytes = 32;
// Value for dwSize of a preset record; it has to be written again after each memset of a record.
constexpr int kPresetRecordSize = static_cast<int>(sizeof(tagMIXEP_PRESET_NAME));

// Item data of the preset table: the name before an inline rename.
constexpr int kOldNameRole = 577;

constexpr int kTabPreset = 0;
// Keys of the two "visible" mappings made in the constructor; setPatrolEditMode() drives them as
// opposites.
constexpr int kMapEditFrame = 0;
constexpr int kMapPatrolView = 1;
// Sections count from 1 row by row, so 5 is the middle of the disc; it toggles the auto pan, while
// the others move the camera for as long as they are held.
constexpr int kCentreSection = 5;
// Operation column of the pattern model and of the patrol model alike: play marks are set on this
// cell in both, and a pattern's number is read from it.
constexpr int kPatternColumn = 2;

const char* const kPtzPictures = ":/Orvo7731/PTZ/Images/Public/Component/PTZ/";
const char* const kMenuPictures = ":/Orvo7731/Menu/Images/Public/Menu/";

const char* const kBorderOn = "QPushButton{border: 1px solid rgb(255,255,255);}";
const char* const kBorderOff = "QPushButton{border: none;}";

// The device command of a panel command, 0 for none.
unsigned int commandCode(int command)
{
    // The case numbers are the integer values of PtzControlType. 1 to 17 later travel with a stop
    // flag and 20 to 22 with a preset, patrol or pattern parameter; 18 and 19 have no device code
    // and give 0, as does an unknown value.
    switch (command) {
    case 1:
        return Lantor::kPtzFocusNear;
    case 2:
        return Lantor::kPtzFocusFar;
    case 3:
        return Lantor::kPtzZoomIn;
    case 4:
        return Lantor::kPtzZoomOut;
    case 5:
        return Lantor::kPtzIrisOpen;
    case 6:
        return Lantor::kPtzIrisClose;
    case 7:
        return Lantor::kPtzLight;
    case 8:
        return Lantor::kPtzWiper;
    case 9:
        return Lantor::kPtzAutoPan;
    case 10:
        return Lantor::kPtzUp;
    case 11:
        return Lantor::kPtzUpRight;
    case 12:
        return Lantor::kPtzRight;
    case 13:
        return Lantor::kPtzDownRight;
    case 14:
        return Lantor::kPtzDown;
    case 15:
        return Lantor::kPtzDownLeft;
    case 16:
        return Lantor::kPtzLeft;
    case 17:
        return Lantor::kPtzUpLeft;
    case 20:
        return Lantor::kPtzCallPreset;
    case 21:
        return Lantor::kPtzRunCruise;
    case 22:
        return Lantor::kPtzRunPattern;
    default:
        return 0;
    }
}

// The device command of a section of the direction disc (1..9, row by row;
// the centre runs the auto pan), 0 for none.
unsigned int sectionToCommand(int section)
{
    // Entry 0 is a filler so that the section number indexes the table directly: section 2 is up,
    // 5 the auto pan, 9 down right.
    static const unsigned int kCodes[] = { 0, Lantor::kPtzUpLeft, Lantor::kPtzUp, Lantor::kPtzUpRight, Lantor::kPtzLeft,
        Lantor::kPtzAutoPan, Lantor::kPtzRight, Lantor::kPtzDownLeft, Lantor::kPtzDown, Lantor::kPtzDownRight };
    return section >= 1 && section <= 9 ? kCodes[section] : 0;
}

// Both tests are ranges over the numeric values of the Lantor codes: zoom in to iris close, and up
// to down right. They hold only while those constants stay contiguous, since a new code placed
// inside a range would count as a movement.
bool isMovingCode(unsigned int code)
{
    return (code >= Lantor::kPtzZoomIn && code <= Lantor::kPtzIrisClose)
        || (code >= Lantor::kPtzUp && code <= Lantor::kPtzDownRight);
}

// Calls InitPtzPanelPictures() on each load, so that a picture can be asked for without relying on
// the constructor having run first.
QPixmap ptzPixmap(const char* folder, const char* name)
{
    InitPtzPanelPictures();
    return QPixmap(QString::fromLatin1(folder) + QLatin1String(name));
}

QIcon ptzIcon(const char* name)
{
    return QIcon(ptzPixmap(kPtzPictures, name));
}

// Looks a key up in the "QObject" translation context. tr() searches this class's own context, so
// the two calls are not interchangeable for the same key.
QString qobjectText(const char* key)
{
    return QCoreApplication::translate("QObject", key);
}

// A record's preset is set when its float position is given and off the
// home view, or else when its position words are.
bool isRecordSet(const tagMIXEP_PRESET_NAME& record)
{
    // The float position decides alone when it is present: pan 0 and tilt 12.5 count as set, 0 and
    // 0 as not set, whatever the position words hold.
    if (record.byPositionExists)
        return record.fPanPos >= 0.00001f || record.fTiltPos >= 0.00001f;
    return record.wPanPos != 0 || record.wTiltPos != 0;
}

// The name's bytes in the toolkit's code, cut at a character so that they
// fit `limit` bytes.
QByteArray nameBytes(const QString& name, int limit)
{
    // Characters are dropped from the text and the rest is converted again, because cutting the
    // bytes could split a character. With three bytes a character, eleven characters make 33
    // bytes; for a limit of 32 one is dropped and 30 bytes remain.
    QString text = name;
    QByteArray bytes = Glimmet::ConvertFromUnicode(text);
    while (bytes.size() > limit && !text.isEmpty()) {
        // A character outside the basic plane takes two QChars. Both are dropped together, or half
        // a pair would be left to convert.
        text.chop(text.size() >= 2 && text.at(text.size() - 1).isLowSurrogate() ? 2 : 1);
        bytes = Glimmet::ConvertFromUnicode(text);
    }
    return bytes;
}

void writeRecordName(tagMIXEP_PRESET_NAME& record, const QString& name)
{
    // Clearing the whole field first keeps the tail of a longer old name from surviving. A name of
    // exactly 32 bytes fills the field without a closing zero, so readers must bound the length.
    std::memset(record.byName, 0, sizeof(record.byName));
    const QByteArray bytes = nameBytes(name, kPresetNameBytes);
    std::memcpy(record.byName, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

// Builds the widgets first, then the models and connections that need them, and sets icons and
// texts last. The panel ends up disabled and without a camera; setCamera() and
// setControlEnabled(true) bring it to life, in separate calls.
CPTZControlWnd::CPTZControlWnd(QWidget* parent, bool bUseAbilityCache)
    : OrvoPlayWindow::CBasicPTZWnd(parent)
    , m_bUseAbilityCache(bUseAbilityCache)
{
    InitPtzPanelPictures();
    // Qt can carry the ability, path and preset types in queued signals between threads only once
    // they are registered, so this comes before any worker request can be made.
    Pellox::RegisterPTZMetaTypes();
    for (tagMIXEP_PRESET_NAME& record : m_arrPresetName) {
        std::memset(&record, 0, sizeof(record));
        record.dwSize = kPresetRecordSize;
    }
    // A name that is already set is kept; setupUi() likewise names only an unnamed widget.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CPTZControlClass"));
    m_pUi = new Ui::CPTZControlClass;
    m_pUi->setupUi(this);

    // Created before the button updates at the end of this constructor, which already start or
    // stop the light and wiper timers.
    m_pLightTimer = new QTimer(this);
    m_pWiperTimer = new QTimer(this);
    m_pDeicingTimer = new QTimer(this);

    // The abilities are still the default ones here; OnUpdateAfterGetAbility() rebuilds the
    // pattern rows once a camera has reported its own.
    m_pPatternModel = new CPatternTableModel(this);
    m_pUi->m_pPatternView->setModel(m_pPatternModel);
    m_pPatternModel->resetPatterns(m_struPatternAbility);
    m_pPatrolModel = new CPatrolTableModel(this);
    m_pUi->m_pPatrolView->setModel(m_pPatrolModel);
    m_pPatrolEditModel = new OrvoPlayWindow::CPatrolTableEditModel(this);
    m_pUi->m_pPatrolEditView->setModel(m_pPatrolEditModel);
    m_pUi->m_pPatternView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pUi->m_pPatrolView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pUi->m_pPatrolEditView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    initPresetTable();
    // The hint stands in the middle of the empty list.
    m_pPresetHint = new QLabel(m_pUi->m_pTreeViewPreset->viewport());
    m_pPresetHint->setObjectName(QStringLiteral("m_pLabelPresetHint"));
    m_pPresetHint->setAlignment(Qt::AlignCenter);
    m_pPresetHint->setWordWrap(true);
    m_pPresetHint->setStyleSheet(QStringLiteral("QLabel#m_pLabelPresetHint{color:#999999;background:transparent;}"));
    auto* hintLayout = new QVBoxLayout(m_pUi->m_pTreeViewPreset->viewport());
    hintLayout->setContentsMargins(12, 12, 12, 12);
    hintLayout->addWidget(m_pPresetHint);
    m_pPresetHint->hide();

    // Confirm is usable only while the edited patrol has at least one point. The direct call below
    // sets the starting state, since an empty model has sent no row signal yet.
    const auto updateConfirm = [this] { m_pUi->m_pConfirmBtn->setEnabled(m_pPatrolEditModel->rowCount() > 0); };
    connect(m_pPatrolEditModel, &QAbstractItemModel::rowsInserted, this, updateConfirm);
    connect(m_pPatrolEditModel, &QAbstractItemModel::rowsRemoved, this, updateConfirm);
    updateConfirm();

    // An explicit direction stays in force when the application switches to a right-to-left
    // language.
    m_pUi->m_pGroupFrame->setLayoutDirection(Qt::LeftToRight);
    m_pUi->m_pFramePreset->hide();

    connect(m_pUi->m_pTabWidget, &QTabWidget::currentChanged, this, &CPTZControlWnd::OnTabChanged);
    connect(m_pUi->m_pTreeViewPreset, &Glimmet::CTableView::SignalClicked, this, &CPTZControlWnd::onPresetTableClicked);
    connect(m_pUi->m_pTreeViewPreset, &QAbstractItemView::doubleClicked, this, &CPTZControlWnd::OnDoubleClickedPreset);
    connect(
        m_pUi->m_pTreeViewPreset, &Glimmet::CTableWidget::SignalEditingFinished, this, &CPTZControlWnd::OnDataChanged);
    connect(m_pUi->m_pBtnPresetEdit, &QToolButton::clicked, this, &CPTZControlWnd::OnClickBtnPresetEdit);
    connect(m_pUi->m_pBtnPresetRemove, &QToolButton::clicked, this, &CPTZControlWnd::OnClickBtnPresetRemove);
    connect(m_pUi->m_pBtnPresetRun, &QToolButton::clicked, this, &CPTZControlWnd::OnClickBtnPresetRun);
    connect(m_pUi->m_pBtnPresetAdd, &QToolButton::clicked, this, &CPTZControlWnd::OnClickBtnPresetAdd);

    connect(m_pUi->m_pBtn3D, &QPushButton::clicked, this, &CPTZControlWnd::OnClickBtn3D);
    connect(m_pUi->m_pBtnRegionalExposure, &QPushButton::clicked, this, &CPTZControlWnd::OnClickBtnRegionalExposure);
    connect(m_pUi->m_pBtnRegionalFocus, &QPushButton::clicked, this, &CPTZControlWnd::OnClickBtnRegionalFocus);
    connect(m_pUi->m_pBtnManualTrack, &QPushButton::clicked, this, &CPTZControlWnd::OnClickManualTrack);
    connect(m_pUi->m_pBtnManualFaceSnap, &QPushButton::clicked, this, &CPTZControlWnd::OnClickBtnManualFaceSnap);
    connect(m_pUi->m_pBtnSynchronizeFOV, &QPushButton::clicked, this, &CPTZControlWnd::OnClickBtnSynchronizeFOV);
    connect(m_pUi->m_pBtnCurise, &QPushButton::clicked, this, &CPTZControlWnd::OnClickBtnCurise);
    connect(m_pUi->m_pBtnLighthouse, &QPushButton::clicked, this, &CPTZControlWnd::OnClickBtnLightHouse);
    connect(m_pUi->m_pBtnLight, &QPushButton::clicked, this, &CPTZControlWnd::OnClickBtnLight);
    connect(m_pUi->m_pBtnWiper, &QPushButton::clicked, this, &CPTZControlWnd::OnClickBtnWiper);
    connect(m_pUi->m_pBtnDeicing, &QPushButton::clicked, this, &CPTZControlWnd::OnClickBtnDeicing);
    connect(m_pUi->m_pBtnKeyFocus, &QPushButton::clicked, this, &CPTZControlWnd::ClickBtnOneKeyFocus);
    connect(m_pUi->m_pBtnResetPos, &QPushButton::clicked, this, &CPTZControlWnd::ClickBtnResetPosition);
    connect(m_pUi->m_pBtnMenu, &QPushButton::clicked, this, &CPTZControlWnd::OnClickBtnMenu);

    connect(m_pLightTimer, &QTimer::timeout, this, &CPTZControlWnd::OnUpdateLightIcon);
    connect(m_pWiperTimer, &QTimer::timeout, this, &CPTZControlWnd::OnUpdateWiperIcon);
    connect(m_pDeicingTimer, &QTimer::timeout, this, &CPTZControlWnd::OnUpdateDeicingIcon);
    connect(m_pUi->m_pPTZCloud, &CPTZCloud::signalPressSection, this, &CPTZControlWnd::onPressSection);
    connect(m_pUi->m_pPTZCloud, &CPTZCloud::signalReleaseSection, this, &CPTZControlWnd::onReleaseSection);

    // The panel's own signals drive its refresh: SignalUpdateAbility leads to
    // OnUpdateAfterGetAbility(), which emits UpdateTableSig and then UpdateBtnsStateSig. Emitted
    // on the panel's own thread these connections run directly, so the tables are refilled by the
    // time the emit returns.
    connect(this, &CPTZControlWnd::UpdateBtnsStateSig, this, &CPTZControlWnd::OnUpdateBtnsState);
    connect(this, &CPTZControlWnd::UpdateTableSig, this, &CPTZControlWnd::OnUpdateTable);
    connect(this, &CPTZControlWnd::SetDefaultTableSig, this, &CPTZControlWnd::OnSetTablesDefault);
    connect(this, &CPTZControlWnd::SignalUpdateAbility, this, &CPTZControlWnd::OnUpdateAfterGetAbility);
    connect(this, &CPTZControlWnd::SignalShowLastErrorInfoGetAbilityFailed, this,
        &CPTZControlWnd::OnShowLastErrorInfoGetAbilityFailed);

    // The views only report which row's button was pressed and which way; the slots send the
    // command and then set the row's mark in the model themselves.
    connect(m_pUi->m_pPatternView, &OrvoPlayWindow::CPatternTableView::signalPlayControl, this,
        &CPTZControlWnd::onPatternPlayCtl);
    connect(m_pUi->m_pPatternView, &OrvoPlayWindow::CPatternTableView::signalRecordControl, this,
        &CPTZControlWnd::onPatternRecordCtl);
    connect(m_pUi->m_pPatternView, &OrvoPlayWindow::CPatternTableView::signalDeleteControl, this,
        &CPTZControlWnd::onPatternDeleteCtl);
    connect(m_pUi->m_pPatrolView, &OrvoPlayWindow::CPatrolTableView::signalPlayControl, this,
        &CPTZControlWnd::onPatrolPlayCtl);
    connect(
        m_pUi->m_pPatrolView, &OrvoPlayWindow::CPatrolTableView::signalPatrolEdit, this, &CPTZControlWnd::onPatrolEdit);
    connect(m_pUi->m_pPatrolView, &OrvoPlayWindow::CPatrolTableView::signalPatrolDelete, this,
        &CPTZControlWnd::onPatrolDelete);
    connect(m_pUi->m_pPatrolEditView, &OrvoPlayWindow::CPatrolTableEditView::signalPresetControlIconStatus, this,
        &CPTZControlWnd::onPatrolCtlIconChanged);
    connect(m_pUi->m_pConfirmBtn, &QPushButton::clicked, this, &CPTZControlWnd::onFinishEditPatrolPath);
    connect(m_pUi->m_pCancelBtn, &QPushButton::clicked, this, &CPTZControlWnd::onCancelEditPatrolPath);
    connect(m_pUi->m_pAddBtn, &QToolButton::clicked, this, &CPTZControlWnd::onPatrolAddPreset);
    connect(m_pUi->m_pDelBtn, &QToolButton::clicked, this, &CPTZControlWnd::onPatrolDelPreset);
    connect(m_pUi->m_pUpBtn, &QToolButton::clicked, this, &CPTZControlWnd::onPatrolUpPreset);
    connect(m_pUi->m_pDownBtn, &QToolButton::clicked, this, &CPTZControlWnd::onPatrolDownPreset);

    // These six work for as long as they are held, so eventFilter() watches press and release
    // instead of clicked().
    for (QPushButton* button :
        { m_pUi->m_pBtnFocusDistanceAdd, m_pUi->m_pBtnFocusDistanceSub, m_pUi->m_pBtnFocusPointAdd,
            m_pUi->m_pBtnFocusPointSub, m_pUi->m_pBtnApertureAdd, m_pUi->m_pBtnApertureSub })
        button->installEventFilter(this);

    // Each delegate is a child of its view, because setItemDelegate() does not take ownership.
    m_pUi->m_pPatternView->setItemDelegate(new Glimmet::CRightToLeftPixmapDelegate(m_pUi->m_pPatternView));
    m_pUi->m_pPatrolView->setItemDelegate(new Glimmet::CRightToLeftPixmapDelegate(m_pUi->m_pPatrolView));
    m_pUi->m_pTreeViewPreset->setItemDelegate(new Glimmet::CRightToLeftPixmapDelegate(m_pUi->m_pTreeViewPreset));
    m_pUi->m_pPatrolEditView->setItemDelegate(new Glimmet::CTableDelegate(m_pUi->m_pPatrolEditView));
    // The name cells carry no editable flag, so a double click opens no editor until
    // OnDoubleClickedPreset() grants the flag to one cell.
    m_pUi->m_pTreeViewPreset->setEditTriggers(QAbstractItemView::DoubleClicked);

    AddMapping(kMapEditFrame, "visible", m_pUi->m_pEditFrame);
    AddMapping(kMapPatrolView, "visible", m_pUi->m_pPatrolView);
    setPatrolEditMode(false);

    // The function buttons' pictures; the light, wiper and heater ones
    // follow their state.
    m_pUi->m_pBtnFocusDistanceAdd->setIcon(ptzIcon("ZoomIn.svg"));
    m_pUi->m_pBtnFocusDistanceSub->setIcon(ptzIcon("ZoomOut.svg"));
    m_pUi->m_pBtnFocusPointAdd->setIcon(ptzIcon("FocusAdd.svg"));
    m_pUi->m_pBtnFocusPointSub->setIcon(ptzIcon("FocusSub.svg"));
    m_pUi->m_pBtnApertureAdd->setIcon(ptzIcon("IrisAdd.svg"));
    m_pUi->m_pBtnApertureSub->setIcon(ptzIcon("IrisSub.svg"));
    m_pUi->m_pBtn3D->setIcon(ptzIcon("3DPos.svg"));
    m_pUi->m_pBtnKeyFocus->setIcon(ptzIcon("KeyFocus.svg"));
    m_pUi->m_pBtnResetPos->setIcon(ptzIcon("ResetLens.svg"));
    m_pUi->m_pBtnManualTrack->setIcon(ptzIcon("ManualTrack.svg"));
    m_pUi->m_pBtnMenu->setIcon(ptzIcon("Menu.svg"));
    m_pUi->m_pBtnCurise->setIcon(ptzIcon("OneTouchPatrol.svg"));
    m_pUi->m_pBtnLighthouse->setIcon(ptzIcon("OneTouchPark.svg"));
    m_pUi->m_pBtnManualFaceSnap->setIcon(ptzIcon("FaceSnap.svg"));
    m_pUi->m_pBtnSynchronizeFOV->setIcon(ptzIcon("SyncFOV.svg"));
    m_pUi->m_pBtnRegionalFocus->setIcon(ptzIcon("RegionalFocus.svg"));
    m_pUi->m_pBtnRegionalExposure->setIcon(ptzIcon("RegionalExposure.svg"));
    m_pUi->m_pAddBtn->setIcon(ptzIcon("PointAdd.svg"));
    m_pUi->m_pDelBtn->setIcon(ptzIcon("PointDelete.svg"));
    m_pUi->m_pUpBtn->setIcon(ptzIcon("PointUp.svg"));
    m_pUi->m_pDownBtn->setIcon(ptzIcon("PointDown.svg"));
    // Reads the light state through m_pPTZControl, which this constructor does not create: it has
    // to exist by the time the base class is constructed.
    updateLightButton();
    updateWiperButton();
    // No camera is bound yet, so there is no heater state to ask for and the "off" picture is set
    // directly.
    m_pUi->m_pBtnDeicing->setIcon(ptzIcon("DeicingRight.svg"));
    retranslate();

    // Unbound: nothing may be controlled until the manager allows it.
    m_pUi->m_pContentFrame->setEnabled(false);
}

// The panel leaves the sync manager first, so that a later notification does not find it half
// destroyed. m_pUi is only the struct of pointers; the widgets are children and go with the
// QWidget base.
CPTZControlWnd::~CPTZControlWnd()
{
    CPTZWndSyncMgr::Instance()->removeWnd(this);
    delete m_pUi;
    m_pUi = nullptr;
}

// Sets the texts this class supplies itself. changeEvent() runs it after retranslateUi(), so that
// on a language change these texts win over the ones of the form.
void CPTZControlWnd::retranslate()
{
    m_pUi->m_pBtnPresetRun->setToolTip(tr("CallPresets"));
    const QString suffix = QStringLiteral(" ") + tr("PresetPositionAndName");
    m_pUi->m_pBtnPresetAdd->setToolTip(tr("Add") + suffix);
    m_pUi->m_pBtnPresetEdit->setToolTip(tr("Save") + suffix);
    m_pUi->m_pBtnPresetRemove->setToolTip(tr("Remove") + suffix);
    m_pUi->m_pBtnFocusDistanceAdd->setToolTip(tr("ZoomIn+"));
    m_pUi->m_pBtnFocusDistanceSub->setToolTip(tr("ZoomOut-"));
    m_pUi->m_pBtnFocusPointAdd->setToolTip(tr("Focus+"));
    m_pUi->m_pBtnFocusPointSub->setToolTip(tr("Focus-"));
    m_pUi->m_pBtnApertureAdd->setToolTip(tr("IRIS+"));
    m_pUi->m_pBtnApertureSub->setToolTip(tr("IRIS-"));
    m_pUi->m_pBtn3D->setToolTip(tr("3DPositioning"));
    m_pUi->m_pBtnRegionalExposure->setToolTip(tr("RegionalExposure"));
    m_pUi->m_pBtnRegionalFocus->setToolTip(tr("RegionalFocus"));
    m_pUi->m_pBtnManualTrack->setToolTip(tr("ManualTracking"));
    m_pUi->m_pBtnManualFaceSnap->setToolTip(tr("ManualFaceCapture"));
    m_pUi->m_pBtnSynchronizeFOV->setToolTip(tr("SynchronizeFOV"));
    m_pUi->m_pBtnCurise->setToolTip(tr("One-touchPatrol"));
    m_pUi->m_pBtnLighthouse->setToolTip(tr("One-touchPark"));
    m_pUi->m_pBtnLight->setToolTip(tr("Light"));
    m_pUi->m_pBtnWiper->setToolTip(tr("Wiper"));
    m_pUi->m_pBtnDeicing->setToolTip(tr("EnableManualDe-icingHeater"));
    m_pUi->m_pBtnKeyFocus->setToolTip(tr("AuxiliaryFocus"));
    m_pUi->m_pBtnResetPos->setToolTip(tr("LensInitialization"));
    m_pUi->m_pBtnMenu->setToolTip(tr("Menu"));
    m_pUi->m_pTreeViewPreset->setHeaderLabels({ tr("Index"), tr("Name"), tr("Operation") });
    if (m_pPresetHint)
        m_pPresetHint->setText(tr("SelectATileWithAPTZCameraToSeeItsPresets"));
}

// Needs both conditions, no valid camera and no rows, so it has to be called again after either
// changes. The placeholder rows of initPresetTable() count as rows and keep the hint hidden until
// the table has been emptied.
void CPTZControlWnd::updatePresetHint()
{
    m_pPresetHint->setVisible(!GetValidCamera() && m_pUi->m_pTreeViewPreset->rowCount() == 0);
}

void CPTZControlWnd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_pUi) {
        m_pUi->retranslateUi(this);
        retranslate();
    }
    OrvoPlayWindow::CBasicPTZWnd::changeEvent(event);
}

// ---- camera and abilities ----

orvo7731::ICamera* CPTZControlWnd::camera() const
{
    // Null when there is no control layer as well as when the layer has no camera.
    return m_pPTZControl ? m_pPTZControl->GetCamera() : nullptr;
}

// A camera with an empty identifier counts as none here, so callers that need a usable camera take
// this one rather than camera().
orvo7731::ICamera* CPTZControlWnd::GetValidCamera() const
{
    orvo7731::ICamera* cam = camera();
    return CPTZControl::isCameraValid(cam) ? cam : nullptr;
}

bool CPTZControlWnd::isCameraValid() const
{
    return GetValidCamera() != nullptr;
}

// Binds the panel to a camera, or to none for null or a camera without identifier, and returns
// true in either case. Success says nothing about the abilities: they may be applied already, come
// from the device, or still be awaited.
bool CPTZControlWnd::setCamera(orvo7731::ICamera* pCamera)
{
    if (!CPTZControl::isCameraValid(pCamera)) {
        m_pUi->m_pTabWidget->setCurrentIndex(kTabPreset);
        // Control is withdrawn here but not granted again for a valid camera: whoever binds the
        // next one has to call setControlEnabled(true).
        setControlEnabled(false);
        pCamera = nullptr;
    } else if (orvo7731::ICamera* bound = GetValidCamera()) {
        // Compared by identifier, not by pointer: another object for the same camera keeps the
        // existing binding, the current tab and the abilities already read.
        if (bound->GetID() == pCamera->GetID())
            return true;
    }
    m_pUi->m_pTabWidget->setCurrentIndex(kTabPreset);
    // Has to precede the ability reads, because their cache key, device and firmware, comes from
    // GetCameraParam(), which describes the bound camera.
    m_pPTZControl->SetCamera(pCamera);
    // Also reached with a valid pCamera: SetCamera() takes a zero channel as no camera, and the
    // tables are then emptied just as for null.
    if (!GetValidCamera()) {
        CPTZWndSyncMgr::Instance()->removeWnd(this);
        emit SetDefaultTableSig();
        return true;
    }
    m_pUi->m_pFramePreset->hide();
    updatePresetHint();
    // Without the cache the device is asked at once. With it, getAbilityFromCache() returning true
    // means that something is missing, and the signal leaves the device read to its receiver;
    // otherwise the cached set is applied and no device read is needed.
    if (!m_bUseAbilityCache)
        getAbilityFromDevice(pCamera);
    else if (getAbilityFromCache(pCamera))
        emit SignalNeedGetAbilityFromDevice();
    else
        applyCachedAbility(pCamera);
    // Taken out and put back, so that a panel moving from one camera to another is registered
    // afresh for the new binding.
    CPTZWndSyncMgr::Instance()->removeWnd(this);
    CPTZWndSyncMgr::Instance()->addWnd(this);
    return true;
}

void CPTZControlWnd::resetAbilities()
{
    takeAbilities(PtzPanelAbilities());
}

// Copies the four abilities the tables and the wiper need. m_b3DPTZSupported is left alone, as it
// is set from a device read.
void CPTZControlWnd::takeAbilities(const PtzPanelAbilities& abilities)
{
    m_struPresetAbility = abilities.preset;
    m_struPatrolAbility = abilities.patrol;
    m_struPatternAbility = abilities.pattern;
    m_struWiperStatusAbility = abilities.wiperStatus;
}

// The key combines the device and firmware of the bound camera with the channel of pCamera, so
// both must be the same camera. The panel is refreshed even when only part was cached; the result
// tells whether all of it was.
bool CPTZControlWnd::applyCachedAbility(orvo7731::ICamera* pCamera)
{
    if (!pCamera || !m_bUseAbilityCache)
        return false;
    const orvo7731::CameraParam param = m_pPTZControl->GetCameraParam();
    // What is not cached stays at "nothing supported".
    PtzPanelAbilities cached;
    const bool all
        = CPtzAbilityReader(param.strDeviceID, param.strFirmware, pCamera->GetChannelNo()).ReadCached(cached);
    takeAbilities(cached);
    emit SignalUpdateAbility();
    return all;
}

// True means that the device has to be asked, because the cache is off or lacks at least one
// ability. Nothing is taken over into the panel here, and null gives false.
bool CPTZControlWnd::getAbilityFromCache(orvo7731::ICamera* pCamera)
{
    if (!pCamera)
        return false;
    if (!m_bUseAbilityCache)
        return true;
    const orvo7731::CameraParam param = m_pPTZControl->GetCameraParam();
    return CPtzAbilityReader(param.strDeviceID, param.strFirmware, pCamera->GetChannelNo()).AnyMissing();
}

// Returns true when the abilities came from a complete cache or a successful read. The refresh
// signal goes out after a failed read too, so that the tables then show the defaults instead of
// the previous camera's data.
bool CPTZControlWnd::getAbilityFromDevice(orvo7731::ICamera* pCamera)
{
    if (!pCamera)
        return false;
    const orvo7731::CameraParam param = m_pPTZControl->GetCameraParam();
    const int channel = pCamera->GetChannelNo();
    if (m_bUseAbilityCache) {
        // The cache is tried once more even here, since a complete set spares the device request.
        PtzPanelAbilities cached;
        if (CPtzAbilityReader(param.strDeviceID, param.strFirmware, channel).ReadCached(cached)) {
            takeAbilities(cached);
            emit SignalUpdateAbility();
            return true;
        }
    }
    // Reset before the request: if it fails, nothing of the previous camera's preset, patrol,
    // pattern and wiper abilities is left.
    resetAbilities();
    Pellox::PTZAbility ability;
    unsigned int status = 0;
    const bool ok = Pellox::PTZAbility::GetPTZAbility(ability, status, pCamera->GetDeviceUserID(), channel);
    if (ok) {
        m_struPresetAbility = ability.struPreset;
        m_struPatrolAbility = ability.struPatrol;
        m_struPatternAbility = ability.struPattern;
        m_struWiperStatusAbility = ability.struWiperStatus;
        m_b3DPTZSupported = ability.bSupport3DPTZ;
    } else if (status != kAbilityNotSupported && status != kAbilityNoAnswer) {
        emit SignalShowLastErrorInfoGetAbilityFailed(
            Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(kSdkModule, static_cast<int>(status)),
            tr("FailedToGetThePTZCapability"));
    }
    // "Not supported" and "no answer" are saved as well, with the abilities still at their reset
    // values, so that the cache holds an entry for such a device. After any other failure nothing
    // is saved.
    if (m_bUseAbilityCache && (ok || status == kAbilityNotSupported || status == kAbilityNoAnswer)) {
        Pellox::PTZAbility::SavePresetAbility(param.strDeviceID, param.strFirmware, channel, m_struPresetAbility);
        Pellox::PTZAbility::SavePatrolAbility(param.strDeviceID, param.strFirmware, channel, m_struPatrolAbility);
        Pellox::PTZAbility::SavePatternAbility(param.strDeviceID, param.strFirmware, channel, m_struPatternAbility);
        Pellox::PTZAbility::SaveRemoveWiperStatusAbility(
            param.strDeviceID, param.strFirmware, channel, m_struWiperStatusAbility);
    }
    emit SignalUpdateAbility();
    return ok;
}

// The result says whether the device answered, not whether it supports 3D. On failure
// m_b3DPTZSupported keeps its earlier value, so callers must look at the result before trusting
// the flag.
bool CPTZControlWnd::updatePTZ3DAbility(orvo7731::ICamera* pCamera)
{
    if (!pCamera)
        return false;
    Pellox::PTZAbility ability;
    unsigned int status = 0;
    if (!Pellox::PTZAbility::GetPTZAbility(ability, status, pCamera->GetDeviceUserID(), pCamera->GetChannelNo()))
        return false;
    m_b3DPTZSupported = ability.bSupport3DPTZ;
    return true;
}

// The order matters: the rows are rebuilt first and the button states come last, because
// updatePatternPlayingRow() marks the running pattern in those rows and a later rebuild would lose
// the mark.
void CPTZControlWnd::OnUpdateAfterGetAbility()
{
    m_pPatternModel->resetPatterns(m_struPatternAbility);
    if (isCameraValid())
        m_pPatrolModel->resetPatrols(patrolCount());
    emit UpdateTableSig();
    // Without a valid camera the device is not asked and the flag falls back to off.
    m_bManualFaceSnapOn = isCameraValid() && m_pPTZControl->GetManualFaceSnap();
    emit UpdateBtnsStateSig();
}

void CPTZControlWnd::OnShowLastErrorInfoGetAbilityFailed(QString strErrorInfo, QString strUiInfo)
{
    orvo7731::ICamera* cam = GetValidCamera();
    if (!cam)
        return;
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
        strErrorInfo, QString::fromStdString(cam->GetName()), strUiInfo, this);
}

// ---- layout ----

void CPTZControlWnd::removePatrolPatternTabs()
{
    // Removing a tab can make another one current. With the signal still connected, OnTabChanged()
    // could then start patrol and preset reads for a tab that is about to go.
    disconnect(m_pUi->m_pTabWidget, &QTabWidget::currentChanged, this, &CPTZControlWnd::OnTabChanged);
    // The higher index goes first: removing tab 1 would shift tab 2 into its place. The counts let
    // a second call pass without removing the preset tab.
    if (m_pUi->m_pTabWidget->count() > 2)
        m_pUi->m_pTabWidget->removeTab(2);
    if (m_pUi->m_pTabWidget->count() > 1)
        m_pUi->m_pTabWidget->removeTab(1);
    connect(m_pUi->m_pTabWidget, &QTabWidget::currentChanged, this, &CPTZControlWnd::OnTabChanged);
}

// Nothing in this class sets the flag back, and setPTZEnabled(true) respects it: the tabs reappear
// but the button frame stays hidden.
void CPTZControlWnd::setPresetOnlyMode()
{
    m_bPresetOnly = true;
    m_pUi->m_pFrameButton->hide();
    m_pUi->m_pTabWidget->show();
}

// Shows or hides the controls, whereas setControlEnabled() leaves them in view and greys them out.
void CPTZControlWnd::setPTZEnabled(bool bEnable)
{
    m_pUi->m_pTabWidget->setVisible(bEnable);
    m_pUi->m_pFrameButton->setVisible(bEnable && !m_bPresetOnly);
    m_bPTZEnabled = bEnable;
}

// Withdrawing control also returns to the preset tab, so that the patrol or pattern page is not
// left open on a disabled panel.
void CPTZControlWnd::setControlEnabled(bool bEnable)
{
    m_bControlEnabled = bEnable;
    m_pUi->m_pContentFrame->setEnabled(bEnable);
    if (!bEnable)
        m_pUi->m_pTabWidget->setCurrentIndex(kTabPreset);
}

void CPTZControlWnd::showPatrolFrame(bool bApply, bool bVisible)
{
    if (bApply)
        m_pUi->m_pFramePatrol->setVisible(bVisible);
}

// The number of rows the last fillPresetTable() drew as online, not the row count or the device's
// capacity; 0 after the tables were emptied.
int CPTZControlWnd::getPresetCount() const
{
    return m_iValidPresetNum;
}

Glimmet::CTableWidget* CPTZControlWnd::presetTable() const
{
    return m_pUi->m_pTreeViewPreset;
}

int CPTZControlWnd::sliderSpeed() const
{
    return m_pUi->m_pSliderSpeed->value();
}

// Sizes the patrol table and the patrol list request; 16 stands in when the device reports no
// number.
int CPTZControlWnd::patrolCount() const
{
    return m_struPatrolAbility.patrolNum.bExist ? m_struPatrolAbility.patrolNum.value : kDefaultPatrolCount;
}

// Upper end of the device's point range, so a reported range of 1 to 8 allows eight points; 32
// when no range is reported.
int CPTZControlWnd::pointsPerPatrol() const
{
    return m_struPatrolAbility.pointRange.bExist ? m_struPatrolAbility.pointRange.value.max : kDefaultPatrolPoints;
}

// The values are read when a timer starts, so a timer that is already running keeps its old
// interval until the next button update.
void CPTZControlWnd::setIconTimerIntervalsForTesting(int lightMs, int wiperMs, int deicingMs)
{
    m_iLightIntervalMs = lightMs;
    m_iWiperIntervalMs = wiperMs;
    m_iDeicingIntervalMs = deicingMs;
}

// Index 0 is the light, 1 the wiper, 2 the heater. An unknown index and a stopped timer both give
// -1.
int CPTZControlWnd::iconTimerIntervalForTesting(int which) const
{
    const QTimer* timers[] = { m_pLightTimer, m_pWiperTimer, m_pDeicingTimer };
    return which >= 0 && which < 3 && timers[which]->isActive() ? timers[which]->interval() : -1;
}

// A test hook, when set, gives the answer instead, so that no modal dialog blocks the test.
bool CPTZControlWnd::confirm(const QString& title, const QString& text)
{
    if (m_confirmForTesting)
        return m_confirmForTesting(title, text);
    return Glimmet::CWarningDlg::CheckMessageInfo(title, text, this, QPixmap()) != 0;
}

void CPTZControlWnd::message(const QString& title, const QString& text)
{
    if (m_messageForTesting) {
        m_messageForTesting(title, text);
        return;
    }
    Glimmet::CWarningDlg::ShowMessageInfo(title, text, this);
}

void CPTZControlWnd::notify(const QString& text)
{
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, this);
}

// ---- command path ----

bool CPTZControlWnd::ptzControl(
    PtzControlType enumCommand, bool bStop, int iParam, int iSpeed, bool bNeedJudge3DPTZAbility)
{
    // Entry for panel commands, including the arrow keys. iParam matters only for commands that
    // carry a number; for 1 to 17 bStop takes its place. A true result can also mean that the 3D
    // check below ended the call without sending anything.
    const int command = static_cast<int>(enumCommand);
    if (command == PTZ_NONE || !canControl())
        return false;
    // This command, the lens initialisation and the selected pattern return false even when the
    // device did its work, so false from ptzControl() is not proof of a failure.
    if (command == PTZ_ONE_KEY_FOCUS) {
        ClickBtnOneKeyFocus();
        return false;
    }
    if (command == PTZ_LENS_INIT) {
        ClickBtnResetPosition();
        return false;
    }
    if (command == PTZ_RUN_SELECTED_PATTERN) {
        // The pattern number lives in the operation cell, so the current index is moved to that
        // column of its row. With no selection the index stays invalid, its data is an invalid
        // QVariant, and the command ends there.
        const QModelIndex current = m_pUi->m_pPatternView->currentIndex();
        const QModelIndex operation
            = current.isValid() ? current.sibling(current.row(), kPatternColumn) : QModelIndex();
        const QVariant number = operation.data(CPatternTableModel::kPatternNoRole);
        if (!number.isValid())
            return false;
        if (m_pPTZControl->IsAutoPanRunning()) {
            m_pPTZControl->SetAutoPanRunning(false);
            CPTZWndSyncMgr::Instance()->notifyState(this, 1, 0);
        }
        stopRunningOperations(false, true, false, false);
        if (m_pPTZControl->TrackEx(Lantor::kPtzRunPattern, number.toInt())) {
            m_pPTZControl->SetPatternRunning(true, number.toInt());
            m_pPatternModel->setPlayingRow(operation, true);
        }
        return false;
    }
    const unsigned int code = commandCode(command);
    if (code == 0)
        return false;
    // Refreshes m_b3DPTZSupported for the check below. When the read fails the flag is stale, and
    // read3D makes the final test ignore it.
    const bool read3D = updatePTZ3DAbility(GetValidCamera());
    if (bNeedJudge3DPTZAbility
        && ((code >= Lantor::kPtzUp && code <= Lantor::kPtzDownRight) || code == Lantor::kPtzZoomIn
            || code == Lantor::kPtzZoomOut)) {
        const orvo7731::CameraParam param = m_pPTZControl->GetCameraParam();
        orvo7731::ICamera* cam = GetValidCamera();
        bool supported = false;
        // The device-wide answer comes from the saved value first and from a device request only
        // when none is saved; if neither gives one, support counts as absent.
        if (!Pellox::BasicCapability::GetIsSupper3DPTZAbility(param.strDeviceID, param.strFirmware, supported)) {
            Pellox::BasicCapability basic;
            unsigned int status = 0;
            if (Pellox::BasicCapability::GetBasicCapability(basic, status, cam->GetDeviceUserID()))
                supported = basic.bSupport3DPTZ;
        }
        // The channel's own answer overrides the device-wide one, again saved value before
        // request. If the channel cannot be asked either, the device-wide answer stands.
        bool channelSupported = false;
        if (Pellox::DynChannelAbility::GetIsSupper3DPTZAbilityWithChannel(
                param.strDeviceID, param.strFirmware, cam->GetChannelNo(), channelSupported)) {
            supported = channelSupported;
        } else {
            Pellox::DynChannelAbility dyn;
            unsigned int status = 0;
            if (Pellox::DynChannelAbility::GetDynChannelAbility(
                    dyn, status, cam->GetDeviceUserID(), cam->GetChannelNo()))
                supported = dyn.bSupport3DPTZ;
        }
        // Saved for device and channel, so that the next movement command can find both answers
        // without a request.
        Pellox::BasicCapability::SaveIsSupper3DPTZAbility(param.strDeviceID, param.strFirmware, supported);
        Pellox::DynChannelAbility::SaveIsSupper3DPTZAbilityWithChannel(
            param.strDeviceID, param.strFirmware, cam->GetChannelNo(), supported);
        // Returns true without sending the command when 3D PTZ is available. If the capability
        // read worked and its flag is off, the call falls through and the plain command is sent;
        // if the read failed, the answer found above decides alone.
        if (supported && (!read3D || m_b3DPTZSupported))
            return true;
    }
    // Commands 1 to 17 pass the stop flag on as the parameter: command 10 with bStop true becomes
    // kPtzUp with parameter 1. For 20 to 22 the caller's number goes through unchanged.
    const bool carriesStop = command >= 1 && command <= 17;
    return doPTZControl(static_cast<int>(code), carriesStop ? (bStop ? 1 : 0) : iParam, iSpeed);
}

// Sends one device code down its own path. Light, wiper and auto pan are toggles that ignore
// iParam, so a caller has to send them once per click and not once for the press and again for the
// release.
bool CPTZControlWnd::doPTZControl(int iCode, int iParam, int iSpeed)
{
    if (!canControl())
        return false;
    // A negative number matches no command.
    const auto code = static_cast<unsigned int>(iCode);
    if (code == Lantor::kPtzLight)
        return toggleLight();
    if (code == Lantor::kPtzWiper)
        return toggleWiper();
    if (code == Lantor::kPtzAutoPan)
        return toggleAutoScan();
    if (isMovingCode(code)) {
        // Zero and negative speeds both mean "not given" here. sendPTZCommand() replaces only
        // negative ones, so a caller that goes there directly can send 0.
        if (iSpeed <= 0)
            iSpeed = sliderSpeed();
        return sendPTZCommand(iCode, iParam != 0, iSpeed);
    }
    if (code == Lantor::kPtzRunPattern) {
        // A recording is not ended on the caller's behalf; the user has to stop it first.
        // onPatternPlayCtl() differs: it ends the recording itself and goes on.
        if (m_pPTZControl->IsPatternRecording()) {
            message(tr("Information"), tr("PleaseStopRecordingPatternBeforeProceeding"));
            return false;
        }
        stopRunningOperations(true, false, true, false);
        // Track() carries no pattern number, so the command works without a selection. A row is
        // marked as playing only when one is selected and has a number.
        if (!m_pPTZControl->Track(Lantor::kPtzRunPattern))
            return false;
        const QModelIndex current = m_pUi->m_pPatternView->currentIndex();
        if (current.isValid()) {
            const QModelIndex operation = current.sibling(current.row(), kPatternColumn);
            const QVariant number = operation.data(CPatternTableModel::kPatternNoRole);
            if (number.isValid()) {
                m_pPTZControl->SetPatternRunning(true, number.toInt());
                m_pPatternModel->setPlayingRow(operation, true);
            }
        }
        return true;
    }
    if (code == Lantor::kPtzRunCruise) {
        if (m_pPTZControl->IsAutoPanRunning()) {
            m_pPTZControl->SetAutoPanRunning(false);
            CPTZWndSyncMgr::Instance()->notifyState(this, 1, 0);
        }
        stopRunningOperations(false, true, false, false);
        if (!m_pPTZControl->Cruise(Lantor::kPtzRunCruise, static_cast<unsigned char>(iParam), 0, 0))
            return false;
        m_pPTZControl->SetPatrolRunning(true, iParam);
        // Patrol numbers start at 1 and rows at 0, so patrol 3 is row 2. A number beyond the table
        // still runs on the device but has no row to mark.
        if (iParam > 0 && iParam <= m_pPatrolModel->rowCount())
            m_pPatrolModel->setPlayingRow(m_pPatrolModel->index(iParam - 1, kPatternColumn), true);
        return true;
    }
    if (code == Lantor::kPtzCallPreset)
        return callPreset(iParam);
    return false;
}

// Takes zoom, focus, iris and direction codes and refuses the rest, negative ones included. It
// does not call canControl() itself, so the caller must have done so, as doPTZControl() does.
bool CPTZControlWnd::sendPTZCommand(int iCode, bool bStop, int iSpeed)
{
    if (iCode < 0 || !isMovingCode(static_cast<unsigned int>(iCode)))
        return false;
    // A stop goes out at once and leaves pattern and patrol alone; only a start ends the other
    // movements first.
    if (bStop)
        return m_pPTZControl->Control(static_cast<unsigned int>(iCode), 1, iSpeed);
    if (iSpeed < 0)
        iSpeed = sliderSpeed();
    stopRunningOperations(true, true, true, false);
    return m_pPTZControl->Control(static_cast<unsigned int>(iCode), 0, iSpeed);
}

// Clicks and commands for calling a preset meet here. SignalCallPreset goes out only after the
// device has accepted the call, so a listener can rely on it.
bool CPTZControlWnd::callPreset(int iPresetNum)
{
    if (!canControl())
        return false;
    stopRunningOperations(true, true, true, false);
    if (!m_pPTZControl->Preset(Lantor::kPtzCallPreset, static_cast<unsigned int>(iPresetNum)))
        return false;
    emit SignalCallPreset(iPresetNum);
    return true;
}

bool CPTZControlWnd::position3D(int iXStart, int iYStart, int iXEnd, int iYEnd)
{
    if (!canControl())
        return false;
    stopRunningOperations(true, true, true, false);
    // The corners go out in the order they were given, without sorting: a frame drawn from bottom
    // right to top left reaches the device with xBottom smaller than xTop. bCounter is 0.
    MIXEP_POINT_FRAME frame {};
    frame.xTop = iXStart;
    frame.yTop = iYStart;
    frame.xBottom = iXEnd;
    frame.yBottom = iYEnd;
    frame.bCounter = 0;
    return m_pPTZControl->SelZoomIn(&frame);
}

// Unlike position3D(), this leaves a running auto pan, pattern or patrol alone.
bool CPTZControlWnd::manualTrack(float fStartX, float fStartY, float fEndX, float fEndY, int iType)
{
    if (!canControl())
        return false;
    return m_pPTZControl->ManualTrack(fStartX, fStartY, fEndX, fEndY, iType);
}

bool CPTZControlWnd::regionalExposure(int iXStart, int iYStart, int iXEnd, int iYEnd)
{
    return canControl() && m_pPTZControl->RegionalExposure(iXStart, iYStart, iXEnd, iYEnd);
}

bool CPTZControlWnd::regionalFocus(int iXStart, int iYStart, int iXEnd, int iYEnd)
{
    return canControl() && m_pPTZControl->RegionalFocus(iXStart, iYStart, iXEnd, iYEnd);
}

// Ends the chosen automatic movements before another command starts. For the auto pan only the
// remembered flag is cleared and the other panels are told, with no stop command sent; pattern and
// patrol do get one, provided this panel's model knows the playing row.
void CPTZControlWnd::stopRunningOperations(bool bAutoScan, bool bPattern, bool bPatrol, bool bClose3D)
{
    if (!isCameraValid())
        return;
    if (bAutoScan && m_pPTZControl->IsAutoPanRunning()) {
        m_pPTZControl->SetAutoPanRunning(false);
        CPTZWndSyncMgr::Instance()->notifyState(this, 1, 0);
    }
    // The running flag belongs to the camera and may have been set by another panel, so the row is
    // checked too. The stop branch of onPatternPlayCtl() does not call back here, so the two
    // cannot recurse.
    if (bPattern && m_pPTZControl->IsPatternRunning() && m_pPatternModel->playingRow() >= 0)
        onPatternPlayCtl(m_pPatternModel->index(m_pPatternModel->playingRow(), kPatternColumn), false);
    if (bPatrol && m_pPTZControl->IsPatrolRunning()) {
        const int row = m_pPatrolModel->playingRow();
        const QModelIndex index = m_pPatrolModel->index(row, kPatternColumn);
        // The row number and the cell's own playing role must agree before a stop is sent; -1, for
        // no playing row, is caught by the first test.
        if (row >= 0 && index.isValid() && index.data(CPatrolTableModel::kPlayingRole).toBool()) {
            if (m_pPTZControl->Cruise(Lantor::kPtzStopCruise, static_cast<unsigned char>(row + 1), 0, 0)) {
                m_pPTZControl->SetPatrolRunning(false, row + 1);
                m_pPatrolModel->setPlayingRow(index, false);
            }
            // Goes out whether or not the device took the stop; only the remembered state and the
            // row mark depend on that.
            emit SinalStopPratrol();
        }
    }
    // Changes just the flag and the border. SignalOpen3DPos is not emitted, so its listeners do
    // not hear of it from here.
    if (bClose3D) {
        m_b3DPosOpen = false;
        setButtonBorder(m_pUi->m_pBtn3D, false);
    }
}

// Pattern and patrol are ended only when the auto pan is about to start; switching it off needs no
// such step. The flag and the other panels follow once the device has accepted the command.
bool CPTZControlWnd::toggleAutoScan()
{
    const bool running = m_pPTZControl->IsAutoPanRunning();
    if (!running)
        stopRunningOperations(false, true, true, false);
    if (!m_pPTZControl->Control(Lantor::kPtzAutoPan, running ? 1 : 0, sliderSpeed()))
        return false;
    m_pPTZControl->SetAutoPanRunning(!running);
    CPTZWndSyncMgr::Instance()->notifyState(this, 1, running ? 0 : 1);
    return true;
}

bool CPTZControlWnd::toggleLight()
{
    // The last argument is the kind that onSyncState() answers with updateLightButton(); the wiper
    // uses 4 in the same way.
    return toggleSwitch(Lantor::kPtzLight, m_pPTZControl->IsLightOn(), &OrvoPlayWindow::CPTZControl::SetLightOn, 3);
}

bool CPTZControlWnd::toggleWiper()
{
    return toggleSwitch(Lantor::kPtzWiper, m_pPTZControl->IsWiperOn(), &OrvoPlayWindow::CPTZControl::SetWiperOn, 4);
}

// An on/off function of the dome: the command stops it while on and starts it
// while off; the remembered state and the other panels follow only when the
// device took the command.
bool CPTZControlWnd::toggleSwitch(
    unsigned int code, bool on, void (OrvoPlayWindow::CPTZControl::*setOn)(bool), int syncKind)
{
    if (!m_pPTZControl->Control(code, on ? 1 : 0, sliderSpeed()))
        return false;
    (m_pPTZControl.data()->*setOn)(!on);
    CPTZWndSyncMgr::Instance()->notifyState(this, syncKind, on ? 0 : 1);
    return true;
}

// The heater has no remembered flag like light and wiper: the device is asked for its state on
// each toggle. The sync value is 0 for on and off alike, because updateDeicingButton() asks again.
// Only switching on needs the user's consent.
bool CPTZControlWnd::toggleDeicing()
{
    constexpr int kPowerModeUnsuitable = 3001;
    constexpr int kEnableFailed = 3003;
    if (!m_pPTZControl->IsManualDeicingOn()) {
        if (!confirm(tr("Information"),
                tr("ConfirmToEnableTheDe-icingHeaterNoteEnableTheDe-icingHeaterWhenTheTemperatureIsLowerThan0Degree"
                   "OrTheDevicesTemperatureMayBeHighAndCauseException")))
            return false;
        const int code = m_pPTZControl->SetManualDeicingStatus(true);
        if (code == kEnableFailed) {
            message(tr("Information"), tr("FailedToEnableManualDe-icingHeater"));
            return false;
        }
        if (code == kPowerModeUnsuitable) {
            message(tr("Information"),
                tr("ManualDe-icingHeaterIsNotSupportedSwitchPOEModeToPOE+24VACOr12VDCPowerSupplyMode"));
            return false;
        }
        // The two codes above have texts of their own; any other failure shows the error manager's
        // last error behind the general text.
        if (code != 0) {
            notify(tr("FailedToEnableManualDe-icingHeater") + Dorvane::CErrorInfoMgr::Instance().GetErrorInfo());
            return false;
        }
    } else if (m_pPTZControl->SetManualDeicingStatus(false) == kPowerModeUnsuitable) {
        message(tr("Information"), tr("TheDe-icingHeaterIsOnlySupportedUnderPOE+24VACOr12VDCPowerSupply"));
        return false;
    }
    CPTZWndSyncMgr::Instance()->notifyState(this, 6, 0);
    return true;
}

// ---- controls ----

bool CPTZControlWnd::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease) {
        // Holds pointers to members rather than buttons, so that the one static table serves every
        // panel; each event resolves them against this panel's own m_pUi.
        static const struct {
            Glimmet::CPushButton* Ui::CPTZControlClass::*button;
            unsigned int code;
        } kButtons[] = {
            { &Ui::CPTZControlClass::m_pBtnFocusDistanceAdd, Lantor::kPtzZoomIn },
            { &Ui::CPTZControlClass::m_pBtnFocusDistanceSub, Lantor::kPtzZoomOut },
            { &Ui::CPTZControlClass::m_pBtnFocusPointAdd, Lantor::kPtzFocusNear },
            { &Ui::CPTZControlClass::m_pBtnFocusPointSub, Lantor::kPtzFocusFar },
            { &Ui::CPTZControlClass::m_pBtnApertureAdd, Lantor::kPtzIrisOpen },
            { &Ui::CPTZControlClass::m_pBtnApertureSub, Lantor::kPtzIrisClose },
        };
        auto* mouse = static_cast<QMouseEvent*>(event);
        for (const auto& entry : kButtons) {
            QPushButton* button = m_pUi->*entry.button;
            // Each test moves on to the next entry instead of leaving the loop, so an event that
            // fits no button, or comes from another mouse button, falls through to the base class.
            if (watched != button || !button->isEnabled() || !canControl() || mouse->button() != Qt::LeftButton)
                continue;
            const unsigned int code = entry.code;
            // Press and release send the same code with stop 0 and 1. The press first ends the
            // automatic movements; the release has nothing to end but its own.
            if (type == QEvent::MouseButtonPress) {
                stopRunningOperations(true, true, true, false);
                m_pPTZControl->Control(code, 0, sliderSpeed());
            } else {
                m_pPTZControl->Control(code, 1, sliderSpeed());
            }
        }
    }
    // The event is not consumed here even when a command was sent, because the button still needs
    // it to draw itself pressed and released.
    return OrvoPlayWindow::CBasicPTZWnd::eventFilter(watched, event);
}

namespace {

// Knows the four straight directions only; PTZ_NONE for other keys makes both key handlers leave
// them to the base class.
CPTZControlWnd::PtzControlType keyCommand(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return CPTZControlWnd::PTZ_LEFT;
    case Qt::Key_Up:
        return CPTZControlWnd::PTZ_UP;
    case Qt::Key_Right:
        return CPTZControlWnd::PTZ_RIGHT;
    case Qt::Key_Down:
        return CPTZControlWnd::PTZ_DOWN;
    default:
        return CPTZControlWnd::PTZ_NONE;
    }
}

} // namespace

void CPTZControlWnd::keyPressEvent(QKeyEvent* event)
{
    // A held key repeats its press: the first press starts, the release stops.
    const PtzControlType command = keyCommand(event->key());
    // The speed of -1 makes doPTZControl() take the slider's value, and the last false skips the
    // 3D check, so that the key leads to a plain movement command.
    if (command != PTZ_NONE && !event->isAutoRepeat())
        ptzControl(command, false, -1, -1, false);
    OrvoPlayWindow::CBasicPTZWnd::keyPressEvent(event);
}

void CPTZControlWnd::keyReleaseEvent(QKeyEvent* event)
{
    const PtzControlType command = keyCommand(event->key());
    if (command != PTZ_NONE && !event->isAutoRepeat())
        ptzControl(command, true, -1, -1, false);
    OrvoPlayWindow::CBasicPTZWnd::keyReleaseEvent(event);
}

void CPTZControlWnd::onPressSection(QMouseEvent* event, int iSection)
{
    if (!canControl())
        return;
    if (iSection == kCentreSection) {
        toggleAutoScan();
        emit SignalPTZAutoScanClicked(0);
        return;
    }
    const unsigned int code = sectionToCommand(iSection);
    if (code == 0 || !event || event->button() != Qt::LeftButton)
        return;
    // The movement started here runs until onReleaseSection() sends the same code with stop 1, so
    // press and release must report the same section: section 2 sends kPtzUp both times.
    stopRunningOperations(true, true, true, false);
    m_pPTZControl->Control(code, 0, sliderSpeed());
}

void CPTZControlWnd::onReleaseSection(QMouseEvent* event, int iSection)
{
    if (!canControl())
        return;
    if (iSection == kCentreSection) {
        toggleAutoScan();
        emit SignalPTZAutoScanClicked(0);
        return;
    }
    const unsigned int code = sectionToCommand(iSection);
    if (code == 0 || !event || event->button() != Qt::LeftButton)
        return;
    m_pPTZControl->Control(code, 1, sliderSpeed());
}

void CPTZControlWnd::OnAutoTurn()
{
    if (!canControl())
        return;
    toggleAutoScan();
    emit SignalPTZAutoScanClicked(0);
}

void CPTZControlWnd::ClickBtnOneKeyFocus()
{
    if (canControl())
        m_pPTZControl->FocusOnePush();
}

void CPTZControlWnd::ClickBtnResetPosition()
{
    if (canControl())
        m_pPTZControl->ResetLens();
}

void CPTZControlWnd::OnClickBtn3D()
{
    // Without control the expression is false whatever the flag was, so a click can then only
    // close the mode. The manual tracking button follows the same rule.
    m_b3DPosOpen = canControl() && !m_b3DPosOpen;
    setButtonBorder(m_pUi->m_pBtn3D, m_b3DPosOpen);
    emit SignalOpen3DPos(m_b3DPosOpen);
}

void CPTZControlWnd::OnClickManualTrack()
{
    m_bManualTrackOpen = canControl() && !m_bManualTrackOpen;
    setButtonBorder(m_pUi->m_pBtnManualTrack, m_bManualTrackOpen);
    emit SignalOpenManualTrack(m_bManualTrackOpen);
}

void CPTZControlWnd::OnClickBtnRegionalExposure()
{
    bool on = false;
    // Support is probed only on the way to open. After a "no" the click changes nothing and emits
    // nothing, as the probe shows its own message.
    if (!m_bRegionalExposureOpen && canControl()) {
        if (!m_pPTZControl->IsSupportRegionalExposure())
            return;
        on = true;
    }
    m_bRegionalExposureOpen = on;
    setButtonBorder(m_pUi->m_pBtnRegionalExposure, on);
    emit SignalOpenRegionalExposure(on);
}

void CPTZControlWnd::OnClickBtnRegionalFocus()
{
    // Differs from the exposure button: with control, neither opening nor closing touches the flag
    // or the border here. The click only emits the wish, and setRegionalFocusOpen() records the
    // outcome; without control the mode is closed on the spot.
    if (!m_bRegionalFocusOpen && canControl()) {
        if (m_pPTZControl->IsSupportRegionalFocus())
            emit SignalOpenRegionalFocus(true);
        return;
    }
    if (!canControl()) {
        m_bRegionalFocusOpen = false;
        setButtonBorder(m_pUi->m_pBtnRegionalFocus, false);
    }
    emit SignalOpenRegionalFocus(false);
}

void CPTZControlWnd::OnClickBtnManualFaceSnap()
{
    if (!canControl())
        return;
    // The flag starts from the device's answer in OnUpdateAfterGetAbility() and flips only when
    // the device takes the change; the border is set again either way.
    if (m_pPTZControl->SetManualFaceSnap(!m_bManualFaceSnapOn)) {
        m_bManualFaceSnapOn = !m_bManualFaceSnapOn;
        emit SignalOpen3DPos(m_bManualFaceSnapOn);
    }
    setButtonBorder(m_pUi->m_pBtnManualFaceSnap, m_bManualFaceSnapOn);
}

// A one-way action without a remembered state: each click sends "on", after a support probe that
// reports a "no" by itself.
void CPTZControlWnd::OnClickBtnSynchronizeFOV()
{
    if (canControl() && m_pPTZControl->SupportSynchronizeFOV())
        m_pPTZControl->SetSynchronizeFOV(true);
}

void CPTZControlWnd::OnClickBtnCurise()
{
    // The flag follows what the device took.
    if (canControl() && m_pPTZControl->OneTouchCurise(!m_bOneTouchPatrolOn))
        m_bOneTouchPatrolOn = !m_bOneTouchPatrolOn;
}

void CPTZControlWnd::OnClickBtnLightHouse()
{
    if (canControl() && m_pPTZControl->OneTouchLightHouse(!m_bOneTouchParkOn))
        m_bOneTouchParkOn = !m_bOneTouchParkOn;
}

void CPTZControlWnd::OnClickBtnLight()
{
    if (canControl())
        toggleLight();
}

void CPTZControlWnd::OnClickBtnWiper()
{
    if (canControl())
        toggleWiper();
}

void CPTZControlWnd::OnClickBtnDeicing()
{
    if (canControl())
        toggleDeicing();
}

void CPTZControlWnd::OnClickBtnMenu()
{
    if (!canControl())
        return;
    // The last argument also leaves the 3D positioning mode, which the other callers in this class
    // do not ask for. The auto pan is not among the operations ended here.
    stopRunningOperations(false, true, true, true);
    m_pPTZControl->OpenMenu();
}

// This and the setters below change the flag and the border without emitting, so that a receiver
// of the matching open signal can call back without starting a loop.
void CPTZControlWnd::set3DPosOpen(bool bOpen)
{
    m_b3DPosOpen = bOpen;
    setButtonBorder(m_pUi->m_pBtn3D, bOpen);
}

void CPTZControlWnd::setManualTrackOpen(bool bOpen)
{
    m_bManualTrackOpen = bOpen;
    setButtonBorder(m_pUi->m_pBtnManualTrack, bOpen);
}

void CPTZControlWnd::setRegionalExposureOpen(bool bOpen)
{
    m_bRegionalExposureOpen = bOpen;
    setButtonBorder(m_pUi->m_pBtnRegionalExposure, bOpen);
}

void CPTZControlWnd::setRegionalFocusOpen(bool bOpen)
{
    m_bRegionalFocusOpen = bOpen;
    setButtonBorder(m_pUi->m_pBtnRegionalFocus, bOpen);
}

void CPTZControlWnd::setLinkageOpen(bool bOpen)
{
    m_bLinkageOpen = bOpen;
}

// Goes on to the device, whereas setLinkageOpen() only keeps a flag in the panel.
void CPTZControlWnd::setLinkageStatus(bool bOpen)
{
    m_pPTZControl->SetLinkageStatus(bOpen);
}

// Replaces the button's whole style sheet, so any other rule set on the button itself is lost;
// further styling has to go into the two border constants.
void CPTZControlWnd::setButtonBorder(QPushButton* button, bool bOn)
{
    button->setStyleSheet(QString::fromLatin1(bOn ? kBorderOn : kBorderOff));
}

// ---- button states ----

void CPTZControlWnd::OnUpdateBtnsState()
{
    // Brings the buttons in line with the state kept for the camera and the panel. It sends no PTZ
    // command, though with a camera bound the heater's state is read from the device.
    m_pUi->m_pPTZCloud->setSectionChecked(kCentreSection, m_pPTZControl->IsAutoPanRunning());
    m_pUi->m_pPTZCloud->update();
    setButtonBorder(m_pUi->m_pBtn3D, m_b3DPosOpen);
    updateLightButton();
    updateWiperButton();
    updatePatternPlayingRow();
    setButtonBorder(m_pUi->m_pBtnManualTrack, m_bManualTrackOpen);
    updateDeicingButton();
    setButtonBorder(m_pUi->m_pBtnManualFaceSnap, m_bManualFaceSnapOn);
}

void CPTZControlWnd::updateLightButton()
{
    if (m_pPTZControl->IsLightOn()) {
        // The button's checkable flag serves as the blink phase of OnUpdateLightIcon(). Clearing
        // it together with the "on" picture makes the first tick change to the "off" one. The
        // wiper button works the same way.
        m_pUi->m_pBtnLight->setCheckable(false);
        m_pUi->m_pBtnLight->setIcon(ptzIcon("LightOn.svg"));
        setButtonBorder(m_pUi->m_pBtnLight, true);
        m_pLightTimer->start(m_iLightIntervalMs);
    } else {
        m_pLightTimer->stop();
        m_pUi->m_pBtnLight->setIcon(ptzIcon("LightOff.svg"));
        setButtonBorder(m_pUi->m_pBtnLight, false);
    }
}

void CPTZControlWnd::updateWiperButton()
{
    if (m_pPTZControl->IsWiperOn()) {
        m_pUi->m_pBtnWiper->setCheckable(false);
        m_pUi->m_pBtnWiper->setIcon(ptzIcon("WiperRight.svg"));
        setButtonBorder(m_pUi->m_pBtnWiper, true);
        m_pWiperTimer->start(m_iWiperIntervalMs);
    } else {
        m_pWiperTimer->stop();
        m_pUi->m_pBtnWiper->setIcon(ptzIcon("WiperLeft.svg"));
        setButtonBorder(m_pUi->m_pBtnWiper, false);
    }
}

void CPTZControlWnd::updateDeicingButton()
{
    // The camera is checked first, so that the heater state is not requested for an unbound panel.
    if (isCameraValid() && m_pPTZControl->IsManualDeicingOn()) {
        m_pUi->m_pBtnDeicing->setIcon(ptzIcon("Deicing.svg"));
        setButtonBorder(m_pUi->m_pBtnDeicing, true);
        m_pDeicingTimer->start(m_iDeicingIntervalMs);
    } else {
        m_pDeicingTimer->stop();
        m_pUi->m_pBtnDeicing->setIcon(ptzIcon("DeicingRight.svg"));
        setButtonBorder(m_pUi->m_pBtnDeicing, false);
    }
}

void CPTZControlWnd::updatePatternPlayingRow()
{
    orvo7731::ICamera* cam = GetValidCamera();
    // The running pattern is part of the camera's shared state, so one that was started from
    // another panel gets its mark here as well.
    orvo7731::CameraPTZState* state = cam ? cam->GetCameraPTZState() : nullptr;
    if (!state || !state->IsPatternRunning())
        return;
    // Rows start at the ability's lowest pattern number: find the row by
    // its number.
    const int number = state->GetPatternRunningNo();
    // With a lowest number of 3, for example, pattern 5 is found on row 2. If no row has the
    // number, nothing is marked.
    for (int row = 0; row < m_pPatternModel->rowCount(); ++row) {
        const QModelIndex operation = m_pPatternModel->index(row, kPatternColumn);
        if (operation.data(CPatternTableModel::kPatternNoRole).toInt() == number) {
            m_pPatternModel->setPlayingRow(operation, true);
            return;
        }
    }
}

void CPTZControlWnd::OnUpdateLightIcon()
{
    QPushButton* button = m_pUi->m_pBtnLight;
    // Starting from a cleared flag, the first tick sets it and shows LightOff.svg, the second
    // clears it and shows LightOn.svg, and so on. Making the button checkable for another purpose
    // would upset the blinking.
    const bool phase = button->isCheckable();
    button->setCheckable(!phase);
    button->setIcon(ptzIcon(phase ? "LightOn.svg" : "LightOff.svg"));
}

void CPTZControlWnd::OnUpdateWiperIcon()
{
    const std::vector<std::string>& opt = m_struWiperStatusAbility.opt;
    // When "false" is the only option in the list, the ticks change nothing and the picture set by
    // updateWiperButton() stays as it is, although the timer goes on.
    if (opt.size() == 1 && opt.front() == "false")
        return;
    QPushButton* button = m_pUi->m_pBtnWiper;
    const bool phase = button->isCheckable();
    button->setCheckable(!phase);
    button->setIcon(ptzIcon(phase ? "WiperRight.svg" : "WiperLeft.svg"));
}

void CPTZControlWnd::OnUpdateDeicingIcon()
{
    QPushButton* button = m_pUi->m_pBtnDeicing;
    const bool phase = button->isCheckable();
    button->setCheckable(!phase);
    button->setIcon(ptzIcon(phase ? "Deicing.svg" : "DeicingRight.svg"));
}

// Receives a change announced through the sync manager: 1 auto pan, 3 light, 4 wiper, 5 preset, 6
// heater. iValue matters for kind 5 only, where it is the preset number; the other kinds read the
// present state again.
void CPTZControlWnd::onSyncState(int iKind, int iValue)
{
    switch (iKind) {
    case 1:
        m_pUi->m_pPTZCloud->setSectionChecked(kCentreSection, m_pPTZControl->IsAutoPanRunning());
        m_pUi->m_pPTZCloud->update();
        break;
    case 3:
        updateLightButton();
        break;
    case 4:
        updateWiperButton();
        break;
    case 6:
        updateDeicingButton();
        break;
    case 5: {
        // The check guards the row access as well as the record access below, as the table has no
        // more rows than there are records.
        if (!isCameraValid() || iValue < 1 || iValue > m_pUi->m_pTreeViewPreset->rowCount())
            break;
        QString name;
        if (m_struPresetAbility.bPresetNameSupport) {
            // The whole list is read again, not just the changed preset; the record then sits one
            // below its number, so preset 7 is record 6.
            const int count = std::min(m_iPresetNum, kPresetRecords);
            m_pPTZControl->GetPresetName(m_arrPresetName.data(), count);
            const tagMIXEP_PRESET_NAME& record = m_arrPresetName[static_cast<std::size_t>(iValue - 1)];
            // A name that fills the field has no closing zero, hence the bounded length.
            name = QString::fromUtf8(record.byName, static_cast<int>(qstrnlen(record.byName, sizeof(record.byName))));
            // A cleared preset has no name on the dome: it shows the default.
            if (name.isEmpty())
                name = defaultPresetName(iValue);
        } else {
            name = m_pPTZControl->GetLocalPresetName(static_cast<unsigned int>(iValue));
            if (name.isEmpty())
                name = defaultPresetName(iValue);
        }
        if (QStandardItem* item = m_pUi->m_pTreeViewPreset->item(iValue - 1, 1))
            item->setText(name);
        // Read again at once only while the patrol tab is in front; otherwise OnTabChanged() does
        // it when the tab is opened.
        if (m_pUi->m_pTabWidget->currentWidget() == m_pUi->m_pTabCruise)
            reloadPatrols();
        break;
    }
    default:
        break;
    }
}

// ---- tabs ----

void CPTZControlWnd::setPatrolEditMode(bool bEdit)
{
    // The edit frame and the patrol list take turns: setting one without the other would show both
    // or neither.
    SetMappedValue(kMapEditFrame, bEdit);
    SetMappedValue(kMapPatrolView, !bEdit);
}

// Starts a worker request and returns at once; the rows change later, in onGetCruiseFinish().
// Without a valid camera nothing is requested.
void CPTZControlWnd::reloadPatrols()
{
    if (orvo7731::ICamera* cam = GetValidCamera())
        m_pPTZControl->GetDevicePatrol(cam, patrolCount(), m_struPatrolAbility);
}

// Fetches the presets that the patrol editor offers for its points; the preset table itself is
// filled by fillPresetTable().
void CPTZControlWnd::reloadPresets()
{
    if (orvo7731::ICamera* cam = GetValidCamera())
        m_pPTZControl->GetDevicePreset(cam, m_struPresetAbility);
}

void CPTZControlWnd::OnTabChanged(int /*iTabIndex*/)
{
    if (m_pUi->m_pTabWidget->currentWidget() != m_pUi->m_pTabCruise || !canControl())
        return;
    // The patrols are requested before the presets because the worker takes requests in order: the
    // preset answer ends in markRunningPatrol(), which needs the patrol rows in place.
    reloadPatrols();
    reloadPresets();
    SetMappedValue(kMapPatrolView, true);
    SetMappedValue(kMapEditFrame, false);
}

QString CPTZControlWnd::defaultPresetName(int iPresetNo) const
{
    return tr("Preset") + QLatin1Char(' ') + QString::number(iPresetNo);
}

// Looks at the names kept by the client only. Names stored on the dome are in m_arrPresetName and
// are not consulted here.
QString CPTZControlWnd::presetDisplayName(int iPresetNo, bool bDefault) const
{
    if (bDefault)
        return defaultPresetName(iPresetNo);
    const QString local = m_pPTZControl->GetLocalPresetName(static_cast<unsigned int>(iPresetNo));
    return local.isEmpty() ? defaultPresetName(iPresetNo) : local;
}

void CPTZControlWnd::setPresetRowColor(int iRow, bool bOnline)
{
    const QString skin = Glimmet::getSkinType();
    const QColor colour(bOnline ? Glimmet::CColorManager::Instance()->getModelOnlineColor(skin)
                                : Glimmet::CColorManager::Instance()->getModelOfflineColor(skin));
    for (int column = 0; column < 3; ++column) {
        if (QStandardItem* item = m_pUi->m_pTreeViewPreset->item(iRow, column))
            item->setForeground(QBrush(colour));
    }
}

void CPTZControlWnd::setPresetRowIcons(int iRow, bool bCall, bool bClear, bool bSave)
{
    if (QStandardItem* item = m_pUi->m_pTreeViewPreset->item(iRow, 2))
        setOperationIcons(item, bCall, bClear, bSave);
}

// Slot 1 clears, slot 2 saves and slot 3 calls the preset, and tips must come in that order, which
// is not the order of the flags. Passing tips lets fillPresetTable() translate them once for all
// rows; without them they are translated for this item.
void CPTZControlWnd::setOperationIcons(
    QStandardItem* item, bool bCall, bool bClear, bool bSave, const QVariant* tips) const
{
    // Loaded at the first call and shared by all panels from then on. A QPixmap needs a running
    // GUI application, so these must not become globals.
    static const QVariant clear = ptzPixmap(kMenuPictures, "Clear.svg");
    static const QVariant save = ptzPixmap(kMenuPictures, "save.svg");
    static const QVariant call = ptzPixmap(kMenuPictures, "Preview.svg");
    QVariant own[3];
    if (!tips) {
        own[0] = tr("ClearAway");
        own[1] = tr("Save");
        own[2] = tr("CallBQA8YLFY");
        tips = own;
    }
    // An empty QVariant removes a picture or tip left from an earlier state, so each call
    // describes the cell completely.
    item->setData(bClear ? clear : QVariant(), Glimmet::OperationIcon1Role);
    item->setData(bClear ? tips[0] : QVariant(), Glimmet::OperationTip1Role);
    item->setData(bSave ? save : QVariant(), Glimmet::OperationIcon2Role);
    item->setData(bSave ? tips[1] : QVariant(), Glimmet::OperationTip2Role);
    item->setData(bCall ? call : QVariant(), Glimmet::OperationIcon3Role);
    item->setData(bCall ? tips[2] : QVariant(), Glimmet::OperationTip3Role);
}

// Puts placeholder rows in place until a camera is bound: default names, offline colour and the
// save icon only. The items are used without a null check, so setRowCount() has to come first and
// create them.
void CPTZControlWnd::initPresetTable()
{
    Glimmet::CTableWidget* table = m_pUi->m_pTreeViewPreset;
    table->setColumnCount(3);
    table->header()->hide();
    table->setRootIsDecorated(false);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->header()->setStretchLastSection(true);
    table->setRowCount(kDefaultPresetRows);
    for (int row = 0; row < kDefaultPresetRows; ++row) {
        const int number = row + 1;
        // Pads to two digits: 7 becomes 07, while 255 stays as it is.
        table->item(row, 0)->setText(QString::asprintf("%02d", number));
        table->item(row, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->item(row, 1)->setText(defaultPresetName(number));
        table->item(row, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->item(row, 2)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setPresetRowIcons(row, false, false, true);
        setPresetRowColor(row, false);
    }
    table->setColumnWidth(0, 40);
    table->setCurrentIndex(table->model()->index(0, 0));
}

void CPTZControlWnd::fillPresetTable()
{
    // Without preset support 255 rows are assumed; with support the reported maximum counts, and
    // if none is reported the number from before is kept. The limit below then turns a reported
    // 500 into 300.
    if (!m_struPresetAbility.bSupport)
        m_iPresetNum = kDefaultPresetRows;
    else if (m_struPresetAbility.maxPresetNum.bExist)
        m_iPresetNum = m_struPresetAbility.maxPresetNum.value;
    // The records hold 300 presets at most.
    m_iPresetNum = std::max(0, std::min(m_iPresetNum, kPresetRecords));

    // Decides where all rows take their names from: the dome's records after a successful read,
    // else the names kept by the client. A failed read therefore still fills the table.
    m_bDevicePresetNames = false;
    if (m_struPresetAbility.bPresetNameSupport && isCameraValid()) {
        if (m_pPTZControl->GetPresetName(m_arrPresetName.data(), m_iPresetNum)) {
            m_bDevicePresetNames = true;
        } else {
            const QString error = Dorvane::CErrorInfoMgr::Instance().GetErrorInfo();
            Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(error,
                QString::fromStdString(GetValidCamera()->GetName()), qobjectText("GettingThePresetFailed"), this);
        }
    }

    // Each row's items are made whole before they enter the model, so that
    // the table hears one change per cell.
    const QString skin = Glimmet::getSkinType();
    const QBrush onlineBrush(QColor(Glimmet::CColorManager::Instance()->getModelOnlineColor(skin)));
    const QBrush offlineBrush(QColor(Glimmet::CColorManager::Instance()->getModelOfflineColor(skin)));
    const QVariant tips[3] = { tr("ClearAway"), tr("Save"), tr("CallBQA8YLFY") };
    Glimmet::CTableWidget* table = m_pUi->m_pTreeViewPreset;
    QStandardItemModel* model = table->standardModel();
    table->setRowCount(0);
    m_iValidPresetNum = 0;
    for (int row = 0; row < m_iPresetNum; ++row) {
        const int number = row + 1;
        QString name;
        bool online = false;
        auto* operation = new QStandardItem;
        if (m_bDevicePresetNames) {
            const tagMIXEP_PRESET_NAME& record = m_arrPresetName[static_cast<std::size_t>(row)];
            name = OrvoPlayWindow::PresetNameToQString(record.byName);
            // A special preset can be called when it has a name but not saved or cleared. An
            // ordinary one gets all three icons when it has both a position and a name, else only
            // save. A record with a position but no name is thus drawn online with the save icon
            // alone.
            const bool special = OrvoPlayWindow::isSpecialPresetNo(record.wPresetNum, m_struPresetAbility);
            const bool set = isRecordSet(record);
            if (special)
                setOperationIcons(operation, !name.isEmpty(), false, false, tips);
            else if (set && !name.isEmpty())
                setOperationIcons(operation, true, true, true, tips);
            else
                setOperationIcons(operation, false, false, true, tips);
            online = special || set;
        } else {
            // Without names from the dome, a local name is the only sign that a preset was set, so
            // a row counts as online exactly when it has one.
            name = m_pPTZControl->GetLocalPresetName(static_cast<unsigned int>(number));
            online = !name.isEmpty();
            if (!online)
                name = defaultPresetName(number);
            setOperationIcons(operation, online, online, true, tips);
        }
        if (online)
            ++m_iValidPresetNum;
        auto* index = new QStandardItem(QString::asprintf("%02d", number));
        auto* text = new QStandardItem(name);
        const QBrush& brush = online ? onlineBrush : offlineBrush;
        for (QStandardItem* item : { index, text, operation }) {
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setForeground(brush);
        }
        // The model takes ownership of the three items here, which is why they are not freed in
        // this function.
        model->appendRow({ index, text, operation });
    }
    table->setColumnWidth(0, 40);
}

void CPTZControlWnd::OnUpdateTable()
{
    fillPresetTable();
}

void CPTZControlWnd::OnSetTablesDefault()
{
    m_pUi->m_pPTZCloud->setSectionChecked(kCentreSection, m_pPTZControl->IsAutoPanRunning());
    m_pUi->m_pPTZCloud->update();
    m_pUi->m_pTreeViewPreset->setRowCount(0);
    // Comes after the rows are gone, since the hint is shown only for an empty list.
    updatePresetHint();
    m_iValidPresetNum = 0;
    m_pPatternModel->resetPatterns(Pellox::Pattern());
    m_pPatrolModel->resetPatrols(patrolCount());
    m_pPatrolModel->applyPatrolPaths({}, patrolCount());
}

void CPTZControlWnd::onPresetTableClicked(const QModelIndex& index, Glimmet::CItemDataRole role)
{
    if (!canControl())
        return;
    // The clicked row has to become current first, because the save and remove slots take their
    // preset from the current row and not from an argument.
    if (index.isValid())
        m_pUi->m_pTreeViewPreset->setCurrentIndex(index);
    // The roles follow the slots of setOperationIcons(): 3 calls and 2 saves. Any other role goes
    // to the remove slot, which asks before it deletes.
    if (role == Glimmet::OperationIcon3Role) {
        const QModelIndex current = m_pUi->m_pTreeViewPreset->currentIndex();
        if (current.isValid())
            callPreset(current.row() + 1);
    } else if (role == Glimmet::OperationIcon2Role) {
        OnClickBtnPresetEdit();
    } else {
        OnClickBtnPresetRemove();
    }
}

void CPTZControlWnd::OnClickBtnPresetRun()
{
    const QModelIndex current = m_pUi->m_pTreeViewPreset->currentIndex();
    // Row 0 is preset 1. The canControl() check is left to callPreset().
    if (current.isValid())
        callPreset(current.row() + 1);
}

// Stores the camera's present position under the name the row already shows; it opens no editor.
// Renaming starts with a double click on the name.
void CPTZControlWnd::OnClickBtnPresetEdit()
{
    if (!canControl())
        return;
    const QModelIndex current = m_pUi->m_pTreeViewPreset->currentIndex();
    if (!current.isValid())
        return;
    QStandardItem* item = m_pUi->m_pTreeViewPreset->item(current.row(), 1);
    QString name = item ? item->text() : QString();
    if (name.isEmpty())
        name = defaultPresetName(current.row() + 1);
    OnSavePresetData(name, current.row() + 1, QPoint());
}

// Common end of saving, adding and renaming. The preset is taken from the table's current row, as
// the number and point arguments are unused, so the row has to be selected beforehand.
void CPTZControlWnd::OnSavePresetData(QString strPresetName, int /*iPresetNo*/, QPoint /*point*/)
{
    if (!canControl())
        return;
    Glimmet::CTableWidget* table = m_pUi->m_pTreeViewPreset;
    const QModelIndex current = table->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const int number = row + 1;
    // Compares with the names shown in all other rows, default ones included: saving row 3 as
    // "Preset 5" is refused while row 5 shows that text.
    for (int other = 0; other < table->rowCount(); ++other) {
        // ClosePresetDlg is not emitted for a duplicate, so an open add dialog stays for another
        // try; the device failures below do close it.
        if (other != row && table->item(other, 1)->text() == strPresetName) {
            notify(qobjectText("PresetNameAlreadyExists"));
            return;
        }
    }
    if (m_struPresetAbility.bPresetNameSupport) {
        // The dome names only presets it has: the position is set first.
        if (!m_pPTZControl->Preset(Lantor::kPtzSetPreset, static_cast<unsigned int>(number))) {
            emit ClosePresetDlg();
            return;
        }
        tagMIXEP_PRESET_NAME record;
        std::memset(&record, 0, sizeof(record));
        record.dwSize = kPresetRecordSize;
        record.wPresetNum = static_cast<std::uint16_t>(number);
        writeRecordName(record, strPresetName);
        if (!m_pPTZControl->SetPresetName(&record, 1)) {
            emit ClosePresetDlg();
            return;
        }
        if (row < kPresetRecords)
            m_arrPresetName[static_cast<std::size_t>(row)] = record;
    } else {
        // With no names on the dome only the position goes to the device, and the name is kept on
        // the client side under the preset number.
        if (!m_pPTZControl->Preset(Lantor::kPtzSetPreset, static_cast<unsigned int>(number))) {
            emit ClosePresetDlg();
            return;
        }
        m_pPTZControl->SetLocalPresetName(strPresetName, static_cast<unsigned int>(number));
    }
    // From here on the device has the preset, so the row may show it as set with all three icons.
    table->item(row, 1)->setText(strPresetName);
    setPresetRowIcons(row, true, true, true);
    setPresetRowColor(row, true);
    stopRunningOperations(true, true, true, false);
    // Kind 5 with the preset number makes the receiving panels fetch this name again in
    // onSyncState().
    CPTZWndSyncMgr::Instance()->notifyState(this, 5, number);
    emit SignalSetPreset(number);
    emit ClosePresetDlg();
}

void CPTZControlWnd::OnClickBtnPresetRemove()
{
    if (!canControl())
        return;
    Glimmet::CTableWidget* table = m_pUi->m_pTreeViewPreset;
    const QModelIndex current = table->currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const int number = row + 1;
    const QString name = table->item(row, 1)->text();
    // Asked before anything is stopped or sent, so a "no" leaves the camera's running movement
    // untouched.
    if (!confirm(tr("Information"), tr("ConfirmToDelete")))
        return;
    stopRunningOperations(true, true, true, false);
    if (!m_pPTZControl->Preset(Lantor::kPtzClearPreset, static_cast<unsigned int>(number))) {
        Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(tr("DeletingPresetFailed") + name, this);
        return;
    }
    // An empty local name is what fillPresetTable() reads as "not set" when the dome gives no
    // names.
    m_pPTZControl->SetLocalPresetName(QString(), static_cast<unsigned int>(number));
    const QString fallback = defaultPresetName(number);
    table->item(row, 1)->setText(fallback);
    if (m_bDevicePresetNames && row < kPresetRecords)
        writeRecordName(m_arrPresetName[static_cast<std::size_t>(row)], fallback);
    QStandardItem* operation = table->item(row, 2);
    // Only the clear and call icons and their tips go. The save icon stays, so that a position can
    // be stored under this number again.
    for (int role : { Glimmet::OperationIcon1Role, Glimmet::OperationTip1Role, Glimmet::OperationIcon3Role,
             Glimmet::OperationTip3Role })
        operation->setData(QVariant(), role);
    setPresetRowColor(row, false);
    CPTZWndSyncMgr::Instance()->notifyState(this, 5, number);
    notify(tr("DeletingPresetSucceeded"));
}

void CPTZControlWnd::OnClickBtnPresetAdd()
{
    if (!canControl())
        return;
    CInputPresetInfoDlg dialog(this);
    dialog.setWindowTitle(tr("AddPreset"));
    // The room is the panel's own screen's, which need not be the primary one.
    QScreen* panelScreen = window()->screen();
    const QRect screen = panelScreen ? panelScreen->availableGeometry() : QRect();
    const QPoint topRight = mapToGlobal(QPoint(width(), 0));
    // The dialog goes to the right of the panel if it fits, else to the left. With the panel's
    // edge at 1500, a 300 wide dialog ends at 1802, which fits a screen whose right edge is 1919.
    // If no screen is known the right side is used.
    if (screen.isNull() || topRight.x() + 2 + dialog.width() <= screen.right())
        dialog.move(topRight.x() + 2, topRight.y());
    else
        dialog.move(mapToGlobal(QPoint(0, 0)).x() - 2 - dialog.width(), topRight.y());
    // OnSavePresetData() runs inside exec() and emits ClosePresetDlg, which ends the dialog. Both
    // connections vanish with the dialog, which lives on the stack.
    connect(this, &CPTZControlWnd::ClosePresetDlg, &dialog, &QDialog::accept);
    connect(&dialog, &CInputPresetInfoDlg::ClickedOKSig, this, &CPTZControlWnd::OnSavePresetData);
    dialog.exec();
}

void CPTZControlWnd::OnDoubleClickedPreset(const QModelIndex& index)
{
    if (!index.isValid() || index.column() != 1 || !canControl())
        return;
    QStandardItem* item = m_pUi->m_pTreeViewPreset->item(index.row(), 1);
    if (!item)
        return;
    // Keeps the name from before the edit, so that commitPresetRename() can detect a change and
    // restore the old text when the new one is refused.
    item->setData(item->text(), kOldNameRole);
    // The flag is granted to this one cell and taken back after the edit, so renaming always
    // passes through this slot and its canControl() check.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_pUi->m_pTreeViewPreset->edit(index);
}

void CPTZControlWnd::OnDataChanged(const QModelIndex& index)
{
    commitPresetRename(index);
}

void CPTZControlWnd::commitPresetRename(const QModelIndex& index)
{
    QStandardItem* item = m_pUi->m_pTreeViewPreset->item(index.row(), 1);
    if (!item || index.column() != 1)
        return;
    const QString text = item->text();
    const QString old = item->data(kOldNameRole).toString();
    // Closing the editor without a change sends nothing to the device.
    if (text != old) {
        // An accepted name takes the same path as a save, so kPtzSetPreset is sent before the name
        // is stored, not the name alone. A refused one has already been explained by a tooltip,
        // and the old text returns.
        if (checkPresetName(text, index))
            OnSavePresetData(text.trimmed(), index.row() + 1, QPoint());
        else if (!old.isEmpty())
            item->setText(old);
    }
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

// The device's limit can only shorten the name: 20 gives 20, 64 stays at 32, and 0 or no value
// gives 32.
int CPTZControlWnd::presetNameByteLimit() const
{
    if (m_struPresetAbility.presetNameLen.bExist && m_struPresetAbility.presetNameLen.value > 0)
        return std::min(kPresetNameBytes, m_struPresetAbility.presetNameLen.value);
    return kPresetNameBytes;
}

// Returns the first problem found, or an empty string for a usable name. The trimmed text is
// tested because commitPresetRename() saves it trimmed.
QString CPTZControlWnd::presetNameProblem(const QString& strName, const QModelIndex& index) const
{
    const QString trimmed = strName.trimmed();
    if (trimmed.isEmpty())
        return tr("NameCanNotBeEmpty");
    static const QString kForbidden = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : trimmed) {
        if (kForbidden.contains(c)) {
            return tr("InvalidPresetPointName") + tr("TheInputCannotContainAnyOfTheFollowingCharacters")
                + QStringLiteral(" / \\ : * ? \" < > |");
        }
    }
    // The record keeps 32 bytes of UTF-8 (or the device's shorter limit).
    const int limit = presetNameByteLimit();
    // Counted in bytes, not characters: eleven characters of three bytes each make 33 and are
    // refused at a limit of 32, while 32 plain letters pass.
    if (trimmed.toUtf8().size() > limit)
        return tr("InvalidPresetPointName") + tr("NoMoreThan%1CharactersCanBeInput").arg(limit);
    Glimmet::CTableWidget* table = m_pUi->m_pTreeViewPreset;
    // The edited row is left out, or a name would clash with itself.
    for (int row = 0; row < table->rowCount(); ++row) {
        if (row != index.row() && table->item(row, 1)->text() == trimmed)
            return tr("PresetNameAlreadyExists");
    }
    return QString();
}

bool CPTZControlWnd::checkPresetName(const QString& strName, const QModelIndex& index)
{
    const QString problem = presetNameProblem(strName, index);
    if (problem.isEmpty())
        return true;
    Glimmet::CTableWidget* table = m_pUi->m_pTreeViewPreset;
    // visualRect() is in viewport coordinates, so the viewport has to do the mapping. The tip
    // starts 30 pixels above the cell's lower edge.
    const QRect cell = table->visualRect(index);
    const QPoint at = table->viewport()->mapToGlobal(cell.bottomLeft()) - QPoint(0, 30);
    Glimmet::CToolTip::ShowText(at, problem, table);
    return false;
}

// ---- patterns ----

void CPTZControlWnd::onPatternPlayCtl(QModelIndex index, bool bPlay)
{
    // The index must be a cell that carries the pattern number, as callers in this class ensure by
    // passing the operation column. A cell without it is ignored.
    if (!index.isValid() || !index.data(CPatternTableModel::kPatternNoRole).isValid() || !canControl())
        return;
    const int number = index.data(CPatternTableModel::kPatternNoRole).toInt();
    if (bPlay) {
        // A recording in progress is ended first, by the same slot its stop button uses, so that
        // the row's recording mark goes as well.
        if (m_pPatternModel->recordingRow() >= 0)
            onPatternRecordCtl(m_pPatternModel->index(m_pPatternModel->recordingRow(), kPatternColumn), false);
        stopRunningOperations(true, false, true, false);
        if (!m_pPTZControl->TrackEx(Lantor::kPtzRunPattern, number))
            return;
        m_pPTZControl->SetPatternRunning(true, number);
        m_pPatternModel->setPlayingRow(index, true);
    } else {
        // The stop command carries no pattern number; the number below serves only the remembered
        // state. If the device refuses, state and mark keep showing the pattern as running.
        if (!m_pPTZControl->Track(Lantor::kPtzStopPattern))
            return;
        m_pPTZControl->SetPatternRunning(false, number);
        m_pPatternModel->setPlayingRow(index, false);
    }
}

void CPTZControlWnd::onPatternRecordCtl(QModelIndex index, bool bRecord)
{
    if (!index.isValid() || !index.data(CPatternTableModel::kPatternNoRole).isValid() || !canControl())
        return;
    const int number = index.data(CPatternTableModel::kPatternNoRole).toInt();
    bool ok = false;
    if (bRecord) {
        // Ends another recording before a new one starts. The inner call has bRecord false, so it
        // cannot come back to this branch.
        if (m_pPatternModel->recordingRow() >= 0)
            onPatternRecordCtl(m_pPatternModel->index(m_pPatternModel->recordingRow(), kPatternColumn), false);
        stopRunningOperations(true, true, true, false);
        ok = m_pPTZControl->TrackEx(Lantor::kPtzRecordPatternStart, number);
    } else {
        ok = m_pPTZControl->TrackEx(Lantor::kPtzRecordPatternStop, number);
    }
    // Start and stop share this end: after a refusal neither the remembered state nor the row mark
    // changes.
    if (!ok)
        return;
    m_pPTZControl->SetPatternRecording(bRecord, number);
    m_pPatternModel->setRecordingRow(index, bRecord);
}

void CPTZControlWnd::onPatternDeleteCtl(QModelIndex index)
{
    if (!index.isValid() || !index.data(CPatternTableModel::kPatternNoRole).isValid() || !canControl())
        return;
    const int number = index.data(CPatternTableModel::kPatternNoRole).toInt();
    if (!confirm(tr("Information"), tr("ConfirmToDelete")))
        return;
    if (!m_pPTZControl->TrackEx(Lantor::kPtzDeletePattern, number))
        return;
    m_pPTZControl->SetPatternRunning(false, number);
    m_pPatternModel->resetPatterns(m_struPatternAbility);
}

// One question covers the whole set. If it is declined, or the device refuses, the rows stay as
// they are.
void CPTZControlWnd::ClearAllPattern()
{
    if (!canControl())
        return;
    if (!confirm(tr("Information"), tr("ConfirmToDelete")))
        return;
    if (!m_pPTZControl->TrackEx(Lantor::kPtzDeleteAllPatterns, 1))
        return;
    m_pPTZControl->SetPatternRunning(false, m_pPatternModel->playingRow() + 1);
    m_pPatternModel->resetPatterns(m_struPatternAbility);
}

// ---- patrols ----

void CPTZControlWnd::markRunningPatrol()
{
    // Puts the play mark on the patrol the camera's shared state names. 0 marks nothing, patrol 3
    // is row 2, and a number beyond the table is ignored.
    orvo7731::ICamera* cam = GetValidCamera();
    orvo7731::CameraPTZState* state = cam ? cam->GetCameraPTZState() : nullptr;
    if (!m_pPatrolModel || !state || !state->IsPatrolRunning())
        return;
    const int number = state->GetPatrolRunningNo();
    if (number != 0 && m_pPatrolModel->rowCount() >= number)
        m_pPatrolModel->setPlayingRow(m_pPatrolModel->index(number - 1, kPatternColumn), true);
}

void CPTZControlWnd::onGetCruiseFinish(
    orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode, std::vector<CruisePathStruct> vecCruisePath)
{
    // The request disabled the panel, so it is enabled before any early return; otherwise a
    // failure or a missing camera would leave it locked. The other finish slots keep the same
    // rule.
    setEnabled(true);
    if (!pICamera || !m_pPatrolModel)
        return;
    if (struErrorCode.code == 0) {
        m_pPatrolModel->applyPatrolPaths(vecCruisePath, patrolCount());
        return;
    }
    Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(Dorvane::CErrorInfoMgr::Instance().GetErrorInfo(),
        QString::fromStdString(pICamera->GetName()), qobjectText("FailedToGetPatrolInformation"), parentWidget());
    // After a failure the rows go back to their initial state, so that patrols from an earlier
    // answer do not pass for current ones.
    m_pPatrolModel->resetPatrols(patrolCount());
}

void CPTZControlWnd::onGetPresetFinish(
    orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode, std::vector<PresetStruct> vecPreset)
{
    setEnabled(true);
    if (!pICamera || !m_pPatrolEditModel)
        return;
    if (struErrorCode.code != 0) {
        Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
            Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(struErrorCode),
            QString::fromStdString(pICamera->GetName()), qobjectText("GettingThePresetFailed"), parentWidget());
        return;
    }
    // The presets become the choices for a patrol point, and the ability sets the stay times and
    // speeds the editor accepts.
    m_pPatrolEditModel->setPresets(vecPreset);
    m_pPatrolEditModel->setStayTimeRange(m_struPatrolAbility);
    m_pPatrolEditModel->setSpeedRange(m_struPatrolAbility);
    markRunningPatrol();
}

void CPTZControlWnd::onPatrolPlayCtl(QModelIndex index, bool bPlay)
{
    if (!index.isValid() || !canControl())
        return;
    const int number = index.row() + 1;
    if (bPlay) {
        stopRunningOperations(true, true, false, false);
        if (m_pPTZControl->Cruise(Lantor::kPtzRunCruise, static_cast<unsigned char>(number), 0, 0)) {
            m_pPTZControl->SetPatrolRunning(true, number);
            m_pPatrolModel->setPlayingRow(index, true);
        }
        emit SignalRunPratrol();
        return;
    }
    // A stop for a row that is not playing is ignored, so it can neither reach the device nor
    // clear the state of the patrol that does run.
    if (index.row() != m_pPatrolModel->playingRow())
        return;
    if (m_pPTZControl->Cruise(Lantor::kPtzStopCruise, static_cast<unsigned char>(number), 0, 0)) {
        m_pPTZControl->SetPatrolRunning(false, number);
        m_pPatrolModel->setPlayingRow(index, false);
    }
    emit SinalStopPratrol();
}

void CPTZControlWnd::onPatrolEdit(QModelIndex index)
{
    if (!index.isValid() || !canControl())
        return;
    // The finish marks the current row; a row without points is a disabled
    // item, which the view itself would not make current.
    m_pUi->m_pPatrolView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // The editor does not open here: it appears when onGetCruiseByNoFinish() brings the patrol's
    // points.
    m_pPTZControl->GetDevicePatrolByNo(GetValidCamera(), index.row() + 1, m_struPatrolAbility);
}

void CPTZControlWnd::onGetCruiseByNoFinish(
    orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode, CruisePathStruct struCruisePath)
{
    setEnabled(true);
    if (!pICamera || !m_pPatrolEditModel)
        return;
    if (struErrorCode.code != 0) {
        Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
            Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(struErrorCode),
            QString::fromStdString(pICamera->GetName()), qobjectText("FailedToGetPatrolInformation"), parentWidget());
        return;
    }
    // Switched only after a successful read; on failure the patrol list stays in view.
    setPatrolEditMode(true);
    const QString number = QString::number(struCruisePath.iCruiseNo);
    // Patrol 3 reads as its number, two spaces, then the translated word followed directly by 3.
    m_pUi->m_pPtrolName->setText(number + QStringLiteral("  ") + tr("Patrol") + number);
    m_pPatrolEditModel->loadCruisePath(struCruisePath);
    m_pUi->m_pPatrolEditView->showColumn(1);
}

void CPTZControlWnd::onPatrolCtlIconChanged(OrvoPlayWindow::CPatrolTableEditView::IndexPlace enIndexPlace)
{
    // What each place allows: 0 nothing, 1 delete only, 2 also down, 3 both directions, 4 also up.
    const int place = static_cast<int>(enIndexPlace);
    m_pUi->m_pDelBtn->setEnabled(place != 0);
    m_pUi->m_pUpBtn->setEnabled(place == 3 || place == 4);
    m_pUi->m_pDownBtn->setEnabled(place == 2 || place == 3);
}

void CPTZControlWnd::onPatrolAddPreset()
{
    // The missing presets are tested first, because a point has to refer to one. The limit comes
    // next: with the default of 32 points, a thirty-third is refused with a message.
    if (m_pPatrolEditModel->presetChoices().isEmpty())
        notify(qobjectText("NoPresetPointsAreAvailable"));
    else if (m_pPatrolEditModel->rowCount() < pointsPerPatrol())
        m_pPatrolEditModel->addPoint();
    else
        notify(qobjectText("NoMoreKeyPointIsAllowed"));
}

void CPTZControlWnd::onPatrolDelPreset()
{
    const QModelIndex current = m_pUi->m_pPatrolEditView->currentIndex();
    if (!current.isValid()) {
        notify(qobjectText("SelectAPatrolPoint"));
        return;
    }
    OrvoPlayWindow::removePatrolPoint(m_pPatrolEditModel, current.row());
}

void CPTZControlWnd::onPatrolUpPreset()
{
    const QModelIndex current = m_pUi->m_pPatrolEditView->currentIndex();
    if (!current.isValid()) {
        notify(qobjectText("SelectAPatrolPoint"));
        return;
    }
    const QModelIndex moved = OrvoPlayWindow::movePatrolPointUp(m_pPatrolEditModel, current);
    // The moved point stays current, so repeated clicks carry the same point further.
    if (moved.isValid())
        m_pUi->m_pPatrolEditView->setCurrentIndex(moved);
}

void CPTZControlWnd::onPatrolDownPreset()
{
    const QModelIndex current = m_pUi->m_pPatrolEditView->currentIndex();
    if (!current.isValid()) {
        notify(qobjectText("SelectAPatrolPoint"));
        return;
    }
    const QModelIndex moved = OrvoPlayWindow::movePatrolPointDown(m_pPatrolEditModel, current);
    if (moved.isValid())
        m_pUi->m_pPatrolEditView->setCurrentIndex(moved);
}

void CPTZControlWnd::onFinishEditPatrolPath()
{
    if (!canControl())
        return;
    CruisePathStruct path;
    // The points are collected when Confirm is pressed. The editor closes only when
    // onSetCruiseFinish() reports success, so a failed write leaves them on screen for another
    // try.
    m_pPatrolEditModel->getCruisePath(path);
    m_pPTZControl->SetDevicePatrol(GetValidCamera(), patrolCount(), path);
}

void CPTZControlWnd::onSetCruiseFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode)
{
    setEnabled(true);
    m_pUi->m_pConfirmBtn->setText(tr("Confirm"));
    if (!pICamera || !m_pPatrolModel || !m_pPatrolEditModel)
        return;
    if (struErrorCode.code != 0) {
        Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
            Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(struErrorCode),
            QString::fromStdString(pICamera->GetName()), qobjectText("FailedToModifyPatrol"), parentWidget());
        return;
    }
    setPatrolEditMode(false);
    // onPatrolEdit() made the edited patrol's row current, and that is how this slot knows which
    // row to update.
    const QModelIndex current = m_pUi->m_pPatrolView->currentIndex();
    if (current.isValid()) {
        CruisePathStruct path;
        // The edit model still holds the points that were sent, so they tell without another
        // device read whether the patrol now has any; an empty path marks the row as not
        // configured.
        m_pPatrolEditModel->getCruisePath(path);
        m_pPatrolModel->setPatrolConfigured(current, !path.vecPoints.empty());
    }
}

// Only the view changes; nothing is sent to the device.
void CPTZControlWnd::onCancelEditPatrolPath()
{
    setPatrolEditMode(false);
}

void CPTZControlWnd::onPatrolDelete(QModelIndex index)
{
    if (!index.isValid() || !canControl())
        return;
    // onDelCruiseByNoFinish() works on the current row, so the row must be current before the
    // request goes out.
    m_pUi->m_pPatrolView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (!confirm(tr("Delete"), tr("WhetherToDeleteTheCruisePath") + QLatin1Char('?')))
        return;
    m_pPTZControl->DelDevicePatrolByNo(GetValidCamera(), index.row() + 1, m_struPatrolAbility);
}

void CPTZControlWnd::onDelCruiseByNoFinish(orvo7731::ICamera* pICamera, Base::Error::ErrorCode struErrorCode)
{
    setEnabled(true);
    if (!pICamera || !m_pPatrolModel)
        return;
    if (struErrorCode.code != 0) {
        Dorvane::CInformationMgr::Instance()->ShowLastErrorInfo(
            Dorvane::CErrorInfoMgr::Instance().GetErrorInfoForOffLineByCode(struErrorCode),
            QString::fromStdString(pICamera->GetName()), qobjectText("FailedToDelete"), parentWidget());
        return;
    }
    const QModelIndex current = m_pUi->m_pPatrolView->currentIndex();
    if (!current.isValid())
        return;
    // The current index may be in another column, while the play and configured marks are set on
    // the operation cell.
    const QModelIndex operation = m_pPatrolModel->index(current.row(), kPatternColumn);
    // If the deleted patrol was the playing one, the device is told to stop it, and the remembered
    // state and the row mark are cleared once it agrees.
    if (current.row() == m_pPatrolModel->playingRow()) {
        const int number = current.row() + 1;
        if (m_pPTZControl->Cruise(Lantor::kPtzStopCruise, static_cast<unsigned char>(number), 0, 0)) {
            m_pPTZControl->SetPatrolRunning(false, number);
            m_pPatrolModel->setPlayingRow(operation, false);
        }
        emit SinalStopPratrol();
    }
    // The row itself stays, as the table has one row for each possible patrol; it only loses its
    // mark as configured.
    m_pPatrolModel->setPatrolConfigured(operation, false);
}
