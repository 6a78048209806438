/*
 * Implements two modal-style forms that follow the same course: the constructor prefills the
 * fields, the base dialog's confirm button runs the add slot, and that slot copies the input into
 * the caller's record. The first bad field gets a tip and keeps the dialog open; only complete
 * input leads to accept(). Before that, the credentials go to the temporary store that also
 * prefills the larger add-device form. The caller should read the record only after acceptance,
 * since a refused attempt may have changed part of it.
 */
#include "src/Calvia/FW/devices/AddDeviceDialogTavo.h"

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "ui_AddDeviceDialogTavo.h"
#include "ui_AddDeviceDialogTavoBatch.h"

#include <QtCore/QEvent>

#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/IntValidator.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/TemporaryDataManager.h"
#include "platform/Glimmet/ToolTip.h"
#include "src/Calvia/FW/devices/DeviceLoginInfo.h"
#include "src/Calvia/FW/devices/TavoDialogPictures.h"

namespace clientframework {

namespace {

constexpr int kNameValidatorKind = 32;
constexpr int kAddressValidatorKind = 64;
constexpr int kPasswordMaxLength = 16;
constexpr int kPortMin = 1;
constexpr int kPortMax = 65535;

// Shared with the add-device dialog: the last credentials that passed a check.
constexpr char kRememberedUserName[] = "Device/UserName";
// The key strings must stay identical to those in AddDeviceDialog.cpp, or the forms stop sharing
// their values.
constexpr char kRememberedPassword[] = "Device/Password";
constexpr char kRememberedPort[] = "Device/Port";

// A value that was never set reads as an empty string, which leaves the field blank.
QString remembered(const char* key)
{
    return Glimmet::CTemporaryDataManager::Instance()->GetValue(QLatin1String(key)).toString();
}

void remember(const char* key, const QVariant& value)
{
    Glimmet::CTemporaryDataManager::Instance()->SetValue(QLatin1String(key), value);
}

void showFieldTip(QWidget* field, const QString& text)
{
    Glimmet::CToolTip::ShowAtField(field, text);
}

// The import-to-group option is offered only with the group-creation right;
// without it the box stays unchecked and cannot be changed.
void applyGroupPermission(QCheckBox* box, QWidget* dialog)
{
    // No manager counts as no right. With the right the box starts out checked, so grouping is the
    // default the operator can switch off.
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    const bool allowed = permissions
        && permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncGroupManagement, dialog, Dorvane::kShowNoPrivilegeNone);
    box->setChecked(allowed);
    box->setEnabled(allowed);
}

} // namespace

// Name, address and port come from the record, the credentials from the temporary store. The texts
// and values are in place before the size is fixed.
AddDeviceDialogTavo::AddDeviceDialogTavo(QWidget* parent, int mode, LDEVICE_LOGIN_INFO* record)
    : Glimmet::CBaseDialogWithBottom(parent)
    , m_ui(new Ui::AddDeviceDialogTavo)
    , m_mode(mode)
    , m_record(record)
{
    InitTavoDialogPictures();
    // The form is built inside the base dialog's content widget and not on the dialog itself;
    // retranslateUi in changeEvent must be given the same widget.
    m_ui->setupUi(GetSetUpUiWidget());
    SetCloseBtnVisible(true);
    applyCodeTexts();

    m_ui->m_pEditDeviceNickname->setValidator(new Glimmet::CRegExpValidator(kNameValidatorKind, this));
    m_ui->m_pEditIP->setValidator(new Glimmet::CRegExpValidator(kAddressValidatorKind, this));
    m_ui->m_pEditPort->setValidator(new Glimmet::CIntValidator(kPortMin, kPortMax, this));
    m_ui->m_pEditDeviceUserName->setValidator(new Glimmet::CRegExpValidator(kNameValidatorKind, this));
    m_ui->m_pEditDevicePassword->setMaxLength(kPasswordMaxLength);

    if (m_record) {
        m_ui->m_pEditDeviceNickname->setText(m_record->name);
        m_ui->m_pEditIP->setText(m_record->address);
        // A port of 0 in the record shows as "0" and is refused by OnAddDevice until it is
        // changed.
        m_ui->m_pEditPort->setText(QString::number(m_record->port));
    }
    m_ui->m_pEditDeviceUserName->setText(remembered(kRememberedUserName));
    m_ui->m_pEditDevicePassword->setText(remembered(kRememberedPassword));
    applyGroupPermission(m_ui->m_pCheckBoxNewGroup, this);

    // The slot is named as a string and looked up at run time, so renaming OnAddDevice or changing
    // its parameters would break the button without a compile error.
    ReConnect(this, SLOT(OnAddDevice()));
    setFixedSize(sizeHint());
}

AddDeviceDialogTavo::~AddDeviceDialogTavo()
{
    // Must come before the delete, since the field is reached through m_ui.
    m_ui->m_pEditDevicePassword->clear();
    delete m_ui;
}

// Replaces the address and port prefilled from the record, but only in the fields. The record gets
// them when OnAddDevice has checked them.
void AddDeviceDialogTavo::SetAddressAndPort(const QString& address, const QString& port)
{
    m_ui->m_pEditIP->setText(address);
    m_ui->m_pEditPort->setText(port);
}

// Checks and stores field by field from top to bottom. If the user name is empty, for example,
// name, address and port are already in the record while its password is still the old one.
void AddDeviceDialogTavo::OnAddDevice()
{
    if (!m_record)
        return;
    LDEVICE_LOGIN_INFO& record = *m_record;
    const QString name = m_ui->m_pEditDeviceNickname->text().trimmed();
    if (name.isEmpty()) {
        showFieldTip(m_ui->m_pEditDeviceNickname, tr("TheNameIsRequired"));
        return;
    }
    record.name = name;
    const QString address = m_ui->m_pEditIP->text().trimmed();
    if (address.isEmpty()) {
        showFieldTip(m_ui->m_pEditIP, tr("AddressCannotBeEmpty"));
        return;
    }
    record.address = address;
    bool isNumber = false;
    const uint port = m_ui->m_pEditPort->text().trimmed().toUInt(&isNumber, 10);
    // Empty or non-numeric text fails through isNumber, "0" and "70000" through the range. What
    // remains fits the 16-bit field below without loss.
    if (!isNumber || port == 0 || port > static_cast<uint>(kPortMax)) {
        showFieldTip(m_ui->m_pEditPort,
            tr("PortNumberRange%1-%2").arg(QString::number(kPortMin), QString::number(kPortMax)));
        return;
    }
    record.port = static_cast<std::uint16_t>(port);
    record.userName = m_ui->m_pEditDeviceUserName->text().trimmed();
    if (record.userName.isEmpty()) {
        showFieldTip(m_ui->m_pEditDeviceUserName, tr("UserNameCannotBeEmpty"));
        return;
    }
    record.password = m_ui->m_pEditDevicePassword->text();
    if (record.password.isEmpty()) {
        showFieldTip(m_ui->m_pEditDevicePassword, tr("ThePasswordCannotBeEmpty"));
        return;
    }
    // False whenever the group right is missing, because the box is then unchecked and disabled.
    record.createGroup = m_ui->m_pCheckBoxNewGroup->isChecked();
    remember(kRememberedUserName, record.userName);
    remember(kRememberedPassword, record.password);
    // This dialog never reads the port back; it is stored for the larger add-device form.
    remember(kRememberedPort, static_cast<int>(record.port));
    // Comes last, so the record and the remembered values are complete when the caller learns of
    // the acceptance.
    accept();
}

void AddDeviceDialogTavo::changeEvent(QEvent* event)
{
    Glimmet::CBaseDialogWithBottom::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // Puts back the .ui texts, including tooltips, so applyCodeTexts has to follow.
        m_ui->retranslateUi(GetSetUpUiWidget());
        applyCodeTexts();
    }
}

// The title and the confirm button belong to the base dialog, which retranslateUi of the form does
// not reach.
void AddDeviceDialogTavo::applyCodeTexts()
{
    SetTitle(tr("Add"));
    GetConfirmBtn()->setText(tr("Add"));
    m_ui->m_pEditPort->setToolTip(tr("PortNumberRange%1-%2").arg(QString::number(kPortMin), QString::number(kPortMax)));
}

// Takes nothing from the record for display: the fields show the remembered credentials, which are
// meant to apply to all chosen devices.
AddDeviceDialogTavoBatch::AddDeviceDialogTavoBatch(QWidget* parent, int mode, LDEVICE_LOGIN_INFO* record)
    : Glimmet::CBaseDialogWithBottom(parent)
    , m_ui(new Ui::AddDeviceDialogTavoBatch)
    , m_mode(mode)
    , m_record(record)
{
    InitTavoDialogPictures();
    m_ui->setupUi(GetSetUpUiWidget());
    SetCloseBtnVisible(true);
    applyCodeTexts();
    m_ui->m_pEditDeviceUserName->setValidator(new Glimmet::CRegExpValidator(kNameValidatorKind, this));
    m_ui->m_pEditDevicePassword->setMaxLength(kPasswordMaxLength);
    m_ui->m_pEditDeviceUserName->setText(remembered(kRememberedUserName));
    m_ui->m_pEditDevicePassword->setText(remembered(kRememberedPassword));
    applyGroupPermission(m_ui->m_pCheckBoxNewGroupBatch, this);
    // Looked up by name at run time, as in the single dialog; the slot's name and empty parameter
    // list must stay as written here.
    ReConnect(this, SLOT(OnAddBatchDevice()));
    setFixedSize(sizeHint());
}

AddDeviceDialogTavoBatch::~AddDeviceDialogTavoBatch()
{
    // Needs m_ui and therefore precedes the delete.
    m_ui->m_pEditDevicePassword->clear();
    delete m_ui;
}

void AddDeviceDialogTavoBatch::OnAddBatchDevice()
{
    if (!m_record)
        return;
    LDEVICE_LOGIN_INFO& record = *m_record;
    // Both values are stored before they are checked, so a refused attempt leaves them in the
    // record, even when empty.
    record.userName = m_ui->m_pEditDeviceUserName->text().trimmed();
    record.password = m_ui->m_pEditDevicePassword->text();
    if (record.userName.isEmpty()) {
        showFieldTip(m_ui->m_pEditDeviceUserName, tr("UserNameCannotBeEmpty"));
        return;
    }
    if (record.password.isEmpty()) {
        showFieldTip(m_ui->m_pEditDevicePassword, tr("ThePasswordCannotBeEmpty"));
        return;
    }
    record.createGroup = m_ui->m_pCheckBoxNewGroupBatch->isChecked();
    // The remembered port is left as it was, since this form has no port field.
    remember(kRememberedUserName, record.userName);
    remember(kRememberedPassword, record.password);
    accept();
}

void AddDeviceDialogTavoBatch::changeEvent(QEvent* event)
{
    Glimmet::CBaseDialogWithBottom::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(GetSetUpUiWidget());
        applyCodeTexts();
    }
}

void AddDeviceDialogTavoBatch::applyCodeTexts()
{
    SetTitle(tr("Add"));
    GetConfirmBtn()->setText(tr("Add"));
}

} // namespace clientframework
