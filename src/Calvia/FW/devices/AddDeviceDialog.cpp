/*
 * Runs the form for adding and editing devices: it moves input from the widgets into the caller's
 * LDEVICE_LOGIN_INFO record and tells its creator through signals when that record is ready. The
 * checked radio button determines m_addMode, which in turn decides the visible fields, the labels
 * and the checks. Network input passes through checkAndCollectInput, which fills the record, shows
 * a tip at the first bad field and stores accepted credentials for the next form. Serial input
 * skips that check and only touches the record's mode and group option. The network page's
 * add-and-continue is the one path that sends requests from here, through CAddDevice.
 */
#include "src/Calvia/FW/devices/AddDeviceDialog.h"

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "ui_AddDeviceDialog.h"

#include <iterator>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QHeaderView>

#include "Common/Protocol/JSONStruct/HTTP/DeviceAddJSONStruct.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/IntValidator.h"
#include "platform/Glimmet/Ip4.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/TemporaryDataManager.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/WaitWatcher.h"
#include "src/Calvia/FW/devices/ComDeviceSerachDelegate.h"
#include "src/Calvia/FW/devices/DeviceAddRequest.h"
#include "src/Calvia/FW/devices/DeviceLoginInfo.h"
#include "src/Calvia/FW/logical/NetworkComm/DeviceManagementComm.h"
#include "src/Calvia/FW/logical/PermissionController.h"

namespace clientframework {

namespace {

constexpr int kDialogWidth = 560;
constexpr int kStackMinimumHeight = 370;
constexpr int kAddressValidatorKind = 64;
constexpr int kNameValidatorKind = 32;
constexpr int kPasswordMaxLength = 16;
constexpr int kPortMin = 1;
constexpr int kPortMax = 65535;
constexpr quint16 kDefaultPort = 8000;
constexpr quint16 kDefaultHttpPort = 80;
// Page indexes of the stacked widget; they have to match the page order in the .ui form.
constexpr int kPageNetwork = 0;
constexpr int kPageSerial = 1;
constexpr int kComColumnWidths[] = { 50, 170, 170 };
// Header section of the found devices' names: its click does not sort.
constexpr int kComNameSection = 2;

constexpr char kStyleFolder[] = ":/Orvo7731/Qss/Qss/Device/";
constexpr char kStyleSheet[] = "Device.qss";
constexpr char kLoadingAnimation[] = ":/Orvo7731/Dialog/Images/Public/Control/Dialog/Loading.gif";

// The credentials of the last device that passed the check, for the next
// add form of this client run.
constexpr char kRememberedUserName[] = "Device/UserName";
constexpr char kRememberedPassword[] = "Device/Password";
constexpr char kRememberedPort[] = "Device/Port";
constexpr char kRememberedHttpPort[] = "Device/HttpPort";

// A remembered port, or `fallback` when none (or no usable one) is.
QString rememberedPort(const char* key, quint16 fallback)
{
    // A value that is missing or not a number converts to 0, which lies outside 1 to 65535 and so
    // yields the fallback. A stored 0 for the device port, for example, comes back as "8000".
    const int port = Glimmet::CTemporaryDataManager::Instance()->GetValue(QLatin1String(key)).toInt();
    return QString::number(port >= kPortMin && port <= kPortMax ? port : fallback);
}

// Returns 0 as the single mark for an unusable port: empty text, text that is not a number, and
// values above 65535 all give it. "8000" gives 8000, while "70000" gives 0 instead of being cut
// down to 16 bits. checkAndCollectInput relies on this and compares with 0 only.
quint16 portOf(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok);
    return ok && value <= kPortMax ? static_cast<quint16>(value) : 0;
}

} // namespace

// The order of the steps matters: the mode is set before the texts that depend on it, remembered
// values go in before the record's values that may replace them, and the permission is applied
// last so that it can undo the checked group box.
CAddDeviceDialog::CAddDeviceDialog(QWidget* parent, bool modify, int addMode, LDEVICE_LOGIN_INFO* record)
    : QFrame(parent, Qt::FramelessWindowHint)
    , m_ui(new Ui::UiAddDeviceDialog)
    , m_modify(modify)
    , m_record(record)
{
    m_ui->setupUi(this);
    setStyleSheet(Glimmet::CFile::ReadAll(QStringList { QLatin1String(kStyleSheet) }, QLatin1String(kStyleFolder)));

    for (QRadioButton* radio :
        { m_ui->m_pRadioBtnIP, m_ui->m_pRadioBtnIPRegion, m_ui->m_pRadioBtnZirk, m_ui->m_pRadioBtnRS485 })
        connect(radio, &QRadioButton::clicked, this, &CAddDeviceDialog::OnAddModeChanged);
    connect(m_ui->m_pBtnAddIP, &QPushButton::clicked, this, &CAddDeviceDialog::OnAddDevice);
    connect(m_ui->m_pBtnContinueIP, &QPushButton::clicked, this, &CAddDeviceDialog::OnAddAndContinueBtnClicked);
    connect(m_ui->m_pBtnCancelIP, &QPushButton::clicked, this, &CAddDeviceDialog::OnCancelBtnClicked);
    connect(m_ui->m_pBtnCancelRS485, &QPushButton::clicked, this, &CAddDeviceDialog::OnCancelBtnClicked);
    connect(m_ui->m_pBtnAddRS485, &QPushButton::clicked, this, &CAddDeviceDialog::OnAddComDevice);
    connect(m_ui->m_pBtnContinueRS485, &QPushButton::clicked, this, &CAddDeviceDialog::OnAddAndContinueComDevice);
    connect(m_ui->m_pTableViewComDev, &Glimmet::CTableView::SignalHeaderPixmapClicked, this,
        &CAddDeviceDialog::OnSearchComDevice);
    QHeaderView* header = m_ui->m_pTableViewComDev->header();
    connect(header, &QHeaderView::sectionClicked, this,
        [header](int section) { header->setSortIndicatorShown(section != kComNameSection); });
    // The switch is told on the Notify loop; the queued call lands here.
    connect(&CPermissionController::Instance(), &CPermissionController::signalSwitchUser, this,
        &CAddDeviceDialog::onUpdateFramePermession, Qt::QueuedConnection);

    // Only a starting value: OnAddModeChanged below derives the mode again from the radio buttons.
    // A record in range mode therefore opens as a plain address when modified, because that branch
    // checks only the cloud or the address button.
    m_addMode = m_modify && m_record ? m_record->addMode : addMode;

    m_ui->m_pCheckBoxNewGroup->setChecked(true);
    m_ui->m_pCheckBoxNewGroupCom->setChecked(true);
    // Both serial add buttons stay disabled until the creator calls setComAddButtonsEnabled(true).
    setComAddButtonsEnabled(false);
    // Hidden, yet still usable as state: the code below checks this button when the form opens in
    // cloud mode, and OnAddModeChanged reads it.
    m_ui->m_pRadioBtnZirk->hide();

    Glimmet::CTemporaryDataManager* remembered = Glimmet::CTemporaryDataManager::Instance();
    m_ui->m_pUserNameLEdit->setText(remembered->GetValue(QLatin1String(kRememberedUserName)).toString());
    m_ui->m_pPasswordLEdit->setText(remembered->GetValue(QLatin1String(kRememberedPassword)).toString());
    m_ui->m_pPortLEdit->setText(rememberedPort(kRememberedPort, kDefaultPort));
    m_ui->m_pHttpPortLEdit->setText(rememberedPort(kRememberedHttpPort, kDefaultHttpPort));
    // A line edit can hold text that its validator regards as merely unfinished, so the ports are
    // checked again in checkAndCollectInput.
    m_ui->m_pPortLEdit->setValidator(new Glimmet::CIntValidator(kPortMin, kPortMax, this));
    m_ui->m_pHttpPortLEdit->setValidator(new Glimmet::CIntValidator(kPortMin, kPortMax, this));
    m_ui->m_pIpLEdit->setValidator(new Glimmet::CRegExpValidator(kAddressValidatorKind, this));
    m_ui->m_pEndIpLEdit->setValidator(new Glimmet::CRegExpValidator(kAddressValidatorKind, this));
    m_ui->m_pLineEditDevName->setValidator(new Glimmet::CRegExpValidator(kNameValidatorKind, this));
    m_ui->m_pUserNameLEdit->setValidator(new Glimmet::CRegExpValidator(kNameValidatorKind, this));
    m_ui->m_pPasswordLEdit->setMaxLength(kPasswordMaxLength);
    applyCodeTexts();
    setFixedWidth(kDialogWidth);

    if (m_modify) {
        if (m_addMode == kModeCloud)
            m_ui->m_pRadioBtnZirk->setChecked(true);
        else
            m_ui->m_pRadioBtnIP->setChecked(true);
        // setChecked does not emit clicked, so the slot has to be called by hand. It also clears
        // the name and address fields, which is why the record's values are filled in only
        // afterwards.
        OnAddModeChanged();
        m_ui->m_pCheckBoxNewGroup->hide();
        m_ui->m_pLabelNewGroupByDeviceName->hide();
        m_ui->m_pLabelNewGroupTip->hide();
        // Here the record's ports and credentials replace the remembered ones set above. Without a
        // record the remembered values stay.
        if (m_record) {
            m_ui->m_pLineEditDevName->setText(m_record->name);
            m_ui->m_pIpLEdit->setText(m_record->address);
            m_ui->m_pPortLEdit->setText(QString::number(m_record->port));
            m_ui->m_pHttpPortLEdit->setText(QString::number(m_record->httpPort));
            m_ui->m_pUserNameLEdit->setText(m_record->userName);
            m_ui->m_pPasswordLEdit->setText(m_record->password);
        }
        m_ui->m_pRadioBtnIPRegion->setEnabled(false);
        m_ui->m_pFrame->hide();
        m_ui->m_pLabelImportToGroup->hide();
        m_ui->m_pBtnContinueIP->hide();
    } else {
        // With addMode 0 neither comparison below matches, so the address button is checked and
        // OnAddModeChanged turns the mode into kModeAddress.
        if (addMode == 0)
            m_ui->m_pRadioBtnIPRegion->setEnabled(false);
        if (m_addMode == kModeRange)
            m_ui->m_pRadioBtnIPRegion->setChecked(true);
        else if (m_addMode == kModeCloud)
            m_ui->m_pRadioBtnZirk->setChecked(true);
        else
            m_ui->m_pRadioBtnIP->setChecked(true);
        OnAddModeChanged();
        // The read-only view of the mode serves modifying only, where m_pFrame is hidden instead;
        // applyCodeTexts fills it just in that case.
        m_ui->m_pLabelAddModeIPTitle->hide();
        m_ui->m_pLineEditAddModeIP->hide();
        m_ui->m_pBtnContinueIP->show();
    }

    applyGroupPermission();
    // An item view does not take ownership of its delegate; the dialog as parent deletes it.
    m_ui->m_pTableViewComDev->setItemDelegate(new CComDeviceSerachDelegate(this));
}

CAddDeviceDialog::~CAddDeviceDialog()
{
    // Frees only the struct of widget pointers. The widgets are children of the dialog and go with
    // it in the base destructor.
    delete m_ui;
}

void CAddDeviceDialog::setComDeviceModel(QStandardItemModel* model)
{
    // The model comes first because the widths apply to its columns. The loop follows the size of
    // kComColumnWidths, so a further column needs only a further entry there.
    m_ui->m_pTableViewComDev->setModel(model);
    for (int column = 0; column < static_cast<int>(std::size(kComColumnWidths)); ++column)
        m_ui->m_pTableViewComDev->setColumnWidth(column, kComColumnWidths[column]);
}

void CAddDeviceDialog::setComDeviceBlankPage(const QString& picture, const QString& text, const QString& secondText)
{
    m_ui->m_pTableViewComDev->setBlankPageData(picture, text, secondText);
}

void CAddDeviceDialog::setComAddButtonsEnabled(bool enabled)
{
    m_ui->m_pBtnAddRS485->setEnabled(enabled);
    m_ui->m_pBtnContinueRS485->setEnabled(enabled);
}

// Leaves the form open when the check fails. Otherwise the record is complete before signalAdd or
// signalModify goes out, so a directly connected receiver can read it at once.
void CAddDeviceDialog::OnAddDevice()
{
    if (!checkAndCollectInput())
        return;
    rememberValues();
    if (m_modify)
        emit signalModify();
    else
        emit signalAdd();
    // Also sent after a successful add, so a receiver must not take signalCancel as proof that the
    // operator gave up. It comes last, after the receiver has had the add or modify signal.
    emit signalCancel();
}

// Brings m_addMode, the texts and the visible fields in line with the checked radio button. Name
// and both addresses are lost on each call, while credentials and ports stay.
void CAddDeviceDialog::OnAddModeChanged()
{
    m_ui->m_pStackedWidgetAddDevice->setMinimumHeight(kStackMinimumHeight);
    m_ui->m_pIpLEdit->clear();
    m_ui->m_pLineEditDevName->clear();
    m_ui->m_pEndIpLEdit->clear();
    m_ui->m_pStackedWidgetAddDevice->setCurrentIndex(kPageNetwork);
    // The early return keeps the last network mode in m_addMode. The serial mode is written
    // straight into the record by OnAddComDevice.
    if (m_ui->m_pRadioBtnRS485->isChecked()) {
        m_ui->m_pStackedWidgetAddDevice->setCurrentIndex(kPageSerial);
        return;
    }
    if (m_ui->m_pRadioBtnIPRegion->isChecked())
        m_addMode = kModeRange;
    else if (m_ui->m_pRadioBtnZirk->isChecked())
        m_addMode = kModeCloud;
    else
        m_addMode = kModeAddress;
    // Has to follow the mode change, since the address label and the group text differ for a
    // range.
    applyCodeTexts();

    // Visibility also steers the checks, because checkAndCollectInput skips hidden port fields. A
    // range shows the end address instead of the name; the cloud mode shows the HTTP port instead
    // of the device port and drops the group option.
    const bool range = m_addMode == kModeRange;
    m_ui->m_pLabelDevName->setVisible(!range);
    m_ui->m_pLineEditDevName->setVisible(!range);
    m_ui->m_pLabelEndIP->setVisible(range);
    m_ui->m_pEndIpLEdit->setVisible(range);
    const bool cloud = m_addMode == kModeCloud;
    // A modified device shows no group option at all.
    const bool group = !cloud && !m_modify;
    m_ui->m_pLabelImportToGroup->setVisible(group);
    m_ui->m_pCheckBoxNewGroup->setVisible(group);
    m_ui->m_pLabelNewGroupByDeviceName->setVisible(group);
    m_ui->m_pLabelNewGroupTip->setVisible(group);
    m_ui->m_pLabelPort->setVisible(!cloud);
    m_ui->m_pPortLEdit->setVisible(!cloud);
    m_ui->m_pLabelHttpPort->setVisible(cloud);
    m_ui->m_pHttpPortLEdit->setVisible(cloud);
    m_ui->m_pIpLEdit->setFocus();
}

// Sends the add itself and keeps the form open; no signal is emitted. A null record never gets
// past the check, which returns false for it.
void CAddDeviceDialog::OnAddAndContinueBtnClicked()
{
    if (!checkAndCollectInput())
        return;
    // A range can mean many requests, so it runs as a task behind a wait dialog. addAddressRange
    // works on the record and not on the widgets, which may only be used on the GUI thread.
    if (m_addMode == kModeRange) {
        Glimmet::CWaitWatcher::RunInChaseDialog(Glimmet::CWaitWatcher::kWithShade, this,
            &CAddDeviceDialog::addAddressRange, this, QLatin1String(kLoadingAnimation),
            QCoreApplication::translate("Glimmet::CWaitWatcher", "Processing"));
    } else if (m_record) {
        // A single device is requested directly in this slot. If no request can be built from the
        // record, nothing is sent, and the fields are cleared all the same.
        protocol::DeviceAddReq req;
        if (MakeDeviceAddReq(*m_record, req)) {
            // The request reports its failures itself.
            protocol::DeviceResultListData results;
            CAddDevice::request(results, req);
        }
    }
    // Whatever came of it, the form is ready for the next device; the
    // credentials and ports stay.
    m_ui->m_pLineEditDevName->clear();
    m_ui->m_pIpLEdit->clear();
    m_ui->m_pEndIpLEdit->clear();
}

void CAddDeviceDialog::OnCancelBtnClicked()
{
    emit signalCancel();
}

void CAddDeviceDialog::OnSearchComDevice()
{
    emit signalSearchComDev();
}

// Takes none of the network fields and runs no input check: only the mode and the serial page's
// own group box go into the record. As in OnAddDevice, signalCancel follows the add.
void CAddDeviceDialog::OnAddComDevice()
{
    if (m_record) {
        m_record->addMode = kModeSerial;
        m_record->createGroup = m_ui->m_pCheckBoxNewGroupCom->isChecked();
    }
    if (m_modify)
        emit signalModify();
    else
        emit signalAdd();
    emit signalCancel();
}

// Unlike OnAddComDevice it emits no signalCancel, so the form stays open for further serial
// devices.
void CAddDeviceDialog::OnAddAndContinueComDevice()
{
    if (m_record)
        m_record->createGroup = m_ui->m_pCheckBoxNewGroupCom->isChecked();
    emit signalAddAndContinueComDev();
    setFocus();
}

// Runs after a user switch. It can only withdraw the group option; a form opened without the right
// does not gain it when a user who has it logs in.
void CAddDeviceDialog::onUpdateFramePermession()
{
    applyGroupPermission();
}

void CAddDeviceDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Resets the form's texts to those of the .ui file, so the ones set in code must be
        // applied again after it.
        m_ui->retranslateUi(this);
        applyCodeTexts();
        if (m_modify)
            m_ui->m_pBtnAddIP->setText(tr("Modify"));
    }
    QFrame::changeEvent(event);
}

// Fills the whole record first and checks it afterwards, so after a false return the record
// already holds the refused input. The checks stop at the first fault, and only one tip is shown
// at a time.
bool CAddDeviceDialog::checkAndCollectInput()
{
    if (!m_record)
        return false;
    LDEVICE_LOGIN_INFO& record = *m_record;
    record.name = m_ui->m_pLineEditDevName->text().trimmed();
    record.address = m_ui->m_pIpLEdit->text().trimmed();
    record.endAddress = m_ui->m_pEndIpLEdit->text().trimmed();
    record.userName = m_ui->m_pUserNameLEdit->text().trimmed();
    record.port = portOf(m_ui->m_pPortLEdit->text());
    record.httpPort = portOf(m_ui->m_pHttpPortLEdit->text());
    record.password = m_ui->m_pPasswordLEdit->text();
    record.createGroup = m_ui->m_pCheckBoxNewGroup->isChecked();
    record.addMode = m_addMode;

    // A range needs no name, as its name field is hidden; its two addresses are checked together
    // instead.
    if (m_addMode == kModeAddress || m_addMode == kModeCloud) {
        if (record.name.isEmpty()) {
            showFieldTip(m_ui->m_pLineEditDevName, tr("TheNameIsRequired"));
            return false;
        }
        if (record.password.isEmpty()) {
            showFieldTip(m_ui->m_pPasswordLEdit, tr("ThePasswordCannotBeEmpty"));
            return false;
        }
        if (!m_ui->m_pIpLEdit->isHidden()) {
            if (record.address.isEmpty()) {
                showFieldTip(m_ui->m_pIpLEdit, tr("AddressCannotBeEmpty"));
                return false;
            }
            // A dotted address with a leading zero in a part ("010") is
            // refused by the service as unreachable; say so here.
            if (Glimmet::ParseIp4(record.address) && !Glimmet::ParseIp4Strict(record.address)) {
                showFieldTip(m_ui->m_pIpLEdit, tr("InvalidIPAddress"));
                return false;
            }
        }
    } else if (m_addMode == kModeRange) {
        if (!checkAddressRange(record.address, record.endAddress))
            return false;
    }
    const QString portRange = tr("PortNumberRange%1-%2").arg(QString::number(kPortMin), QString::number(kPortMax));
    // isHidden tells whether the field itself was hidden, regardless of whether its page or the
    // dialog is on screen. In cloud mode the device port is thus skipped and only the HTTP port
    // has to be non-zero.
    if (!m_ui->m_pPortLEdit->isHidden() && record.port == 0) {
        showFieldTip(m_ui->m_pPortLEdit, portRange);
        return false;
    }
    if (!m_ui->m_pHttpPortLEdit->isHidden() && record.httpPort == 0) {
        showFieldTip(m_ui->m_pHttpPortLEdit, portRange);
        return false;
    }
    if (!m_ui->m_pUserNameLEdit->isHidden() && record.userName.isEmpty()) {
        showFieldTip(m_ui->m_pUserNameLEdit, tr("UserNameCannotBeEmpty"));
        return false;
    }
    // Reached only when every check has passed, so a refused entry never replaces the remembered
    // one.
    rememberValues();
    return true;
}

// Accepts a range only within one segment, meaning that the first three parts are equal and the
// last part of the end is not below that of the start. Last parts 10 and 20 pass, 20 and 10 fail,
// and equal ones pass as a range of one address.
bool CAddDeviceDialog::checkAddressRange(const QString& start, const QString& end)
{
    // Both parses must precede the splitting: the at() calls below need four parts in each
    // address.
    if (!Glimmet::ParseIp4Strict(start)) {
        showFieldTip(m_ui->m_pIpLEdit, tr("InvalidIPAddress"));
        return false;
    }
    if (!Glimmet::ParseIp4Strict(end)) {
        showFieldTip(m_ui->m_pEndIpLEdit, tr("InvalidIPAddress"));
        return false;
    }
    const QStringList startParts = start.split(QLatin1Char('.'));
    const QStringList endParts = end.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        if (startParts.at(i).toInt() != endParts.at(i).toInt()) {
            showFieldTip(m_ui->m_pEndIpLEdit, tr("YouCantUseIPAddressesInDifferentNetSegment"));
            return false;
        }
    }
    const QString rewritten
        = QStringList(startParts.mid(0, 3)).join(QLatin1Char('.')) + QLatin1Char('.') + endParts.at(3);
    // Called from checkAndCollectInput, `end` refers to this very field and changes with the
    // assignment. The comparison below is unaffected because endParts was split off before.
    if (m_record)
        m_record->endAddress = rewritten;
    m_ui->m_pEndIpLEdit->setText(rewritten);
    if (endParts.at(3).toInt() < startParts.at(3).toInt()) {
        showFieldTip(m_ui->m_pEndIpLEdit, tr("TheEndIpCanNotBeSmallerThanTheStartIp"));
        return false;
    }
    return true;
}

// Works from the record as checkAndCollectInput left it. The results are dropped here; a failed
// build of the request ends the task without sending.
void CAddDeviceDialog::addAddressRange()
{
    if (!m_record)
        return;
    protocol::DeviceAddReq req;
    if (!MakeDeviceAddReq(*m_record, req))
        return;
    protocol::DeviceResultListData results;
    CAddDevice::request(results, req);
}

void CAddDeviceDialog::showFieldTip(QWidget* field, const QString& text)
{
    Glimmet::CToolTip::ShowAtField(field, text);
}

void CAddDeviceDialog::rememberValues()
{
    if (!m_record)
        return;
    Glimmet::CTemporaryDataManager* remembered = Glimmet::CTemporaryDataManager::Instance();
    remembered->SetValue(QLatin1String(kRememberedUserName), m_record->userName);
    remembered->SetValue(QLatin1String(kRememberedPassword), m_record->password);
    // A hidden port is stored unchecked and may be 0, for example when it was emptied before
    // switching to cloud mode. rememberedPort then falls back to the default the next time.
    remembered->SetValue(QLatin1String(kRememberedPort), static_cast<int>(m_record->port));
    remembered->SetValue(QLatin1String(kRememberedHttpPort), static_cast<int>(m_record->httpPort));
}

// Sets the texts that depend on the mode or are put together in code. It must run after setupUi,
// after each mode change and after retranslateUi, and can be repeated without harm to the input.
void CAddDeviceDialog::applyCodeTexts()
{
    m_ui->m_pLabelComSearchTip->setToolTip(tr("RMS485Msg"));
    const QString portRange = tr("PortNumberRange%1-%2").arg(QString::number(kPortMin), QString::number(kPortMax));
    m_ui->m_pPortLEdit->setToolTip(
        portRange + tr("WhenAddingTheDeviceTheDefaultIsPort8000WhenAddingTheAlarmSeriesDevicePleaseModifyItToPort80"));
    m_ui->m_pHttpPortLEdit->setToolTip(portRange);
    m_ui->m_pLabelNewGroupByDeviceName->setText(m_addMode == kModeRange
            ? tr("CreateGroupWithDeviceIP")
            : tr("SetTheDeviceNameAsTheGroupNameAndAddAllTheChannelsConnectedToTheDeviceToTheGroup"));
    m_ui->m_pLabelIP->setText(m_addMode == kModeRange ? tr("StartIP") : tr("Address"));
    if (m_modify) {
        m_ui->m_pLineEditAddModeIP->setText(m_addMode == kModeCloud ? tr("Zirk") : tr("IPDomain"));
        m_ui->m_pBtnAddIP->setText(tr("Modify"));
    }
}

void CAddDeviceDialog::applyGroupPermission()
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    // Without a permission manager the right counts as missing.
    const bool allowed = permissions
        && permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncGroupManagement, this, Dorvane::kShowNoPrivilegeNone);
    // Leaves the box untouched rather than checking it, so an operator's own choice survives a
    // user switch.
    if (allowed)
        return;
    m_ui->m_pCheckBoxNewGroup->setChecked(false);
    m_ui->m_pCheckBoxNewGroup->setEnabled(false);
}

} // namespace clientframework
