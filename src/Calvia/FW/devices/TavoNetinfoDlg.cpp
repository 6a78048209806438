/*
 * Shows the network settings of one discovered device and sends the operator's changes to it
 * through the discovery library. The constructor sets the field limits and fills the form from the
 * caller's record, and the check boxes then decide which fields are shown and enabled. Confirming
 * checks the input field by field, builds a parameter block from typed or recorded values, and
 * makes one blocking library call. The record is shared with the caller and is written only after
 * the device accepts. The outcome goes out as a message and as signalConfirm or signalCancel.
 */
#include "src/Calvia/FW/devices/TavoNetinfoDlg.h"

#include "ui_TavoNetinfoDlg.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <QtCore/QDebug>
#include <QtCore/QEvent>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QRegularExpressionValidator>

#include "platform/Dorvane/ErrorInfoMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/File.h"
#include "platform/Glimmet/IntValidator.h"
#include "platform/Glimmet/Ip4.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Tavo/Tavo.h"
#include "src/Calvia/FW/devices/TavoDeviceInfo.h"
#include "src/Calvia/FW/devices/TavoDialogPictures.h"

namespace TavoCommDialog {

namespace {
// The library's call, or a test's recorder in front of it.
NetParamCall g_netParamCall = &Tavo_ModifyDeviceNetParam_V40;
} // namespace

// Replaces the call for all dialogs in the process, because the pointer is a file-wide variable;
// null puts the library's own function back.
void setNetParamCallForTesting(NetParamCall call)
{
    g_netParamCall = call ? call : &Tavo_ModifyDeviceNetParam_V40;
}

namespace {

constexpr char kStyleFolder[] = ":/Orvo7731/Qss/Qss/Device/";
constexpr char kStyleSheet[] = "OnlineDevice.qss";

// The device takes service ports from 2000 up, though the field lets the
// operator type any port.
constexpr int kPortTypedMin = 1;
// The typed minimum only limits the keyboard. OnModifyNetInfo applies this one, so 1999 can be
// typed but is refused on confirming, while 2000 passes.
constexpr int kPortMin = 2000;
constexpr int kPortMax = 65535;
constexpr int kPortMaxChars = 5;
constexpr int kPrefixTypedMin = 0;
// As with the port, the validator lets 0 to 2 be typed and confirming refuses them.
constexpr int kPrefixMin = 3;
constexpr int kPrefixMax = 127;
constexpr int kPasswordMaxLength = 16;
constexpr int kIpv4ValidatorKind = 39;
constexpr int kIpv6MaxChars = 128;

// The flags share one byte. For example, 0x07 gives switchable DHCP and editable IPv6, 0x05 gives
// DHCP with read-only IPv6, and 0x04 gives DHCP alone.
constexpr unsigned char kSupportDhcp = 0x04; // DHCP can be switched on the device
constexpr unsigned char kSupportIpv6Mask = 0x03; // 3 editable IPv6, 1 read-only IPv6
constexpr unsigned char kIpv6Editable = 3;
constexpr unsigned char kIpv6ReadOnly = 1;
constexpr unsigned char kStatusLockedOut = 0x02;

constexpr int kErrorModule = 61; // the discovery library's codes
constexpr int kErrorWrongPassword = 2024;
constexpr int kErrorLockedOut = 2018;

constexpr char kZeroGateway[] = "0.0.0.0";
constexpr char kNoIpv6[] = "::";
constexpr char kZeroIpv6Gateway[] = "0:0:0:0:0:0:0:0";

// After a refusal: byte 0 the password attempts left, byte 1 the minutes of
// a lock-out.
constexpr int kResultSize = 128;
constexpr int kResultAttemptsLeft = 0;
constexpr int kResultLockMinutes = 1;
static_assert(kResultSize >= TAVO_NET_RESULT_MIN_SIZE, "the library's result fits");

// What the record keeps of a text: its field less the terminator, or less.
constexpr std::size_t kRecordIpv4Chars = 19;
constexpr std::size_t kRecordGatewayChars = 15;
constexpr std::size_t kRecordIpv6Chars = 45;

// The bytes come from tavoText, which has already bounded them by the field's width, so a field
// without a terminator is read correctly here.
QString textOf(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

// Copies at most `limit` bytes of `text` (and never the whole field, so the
// text stays terminated) and zero-fills the rest of the field.
template <std::size_t N>
void storeText(char (&field)[N], const QByteArray& text, std::size_t limit = N - 1)
{
    const std::size_t n = std::min({ static_cast<std::size_t>(text.size()), limit, N - 1 });
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), n);
}

// IPv6 text: hexadecimal groups, colons and a dotted IPv4 tail. The
// toolkit's kinds refuse the colon, which IPv6 text cannot do without.
QValidator* ipv6Validator(QObject* parent)
{
    // Filters characters and length only, so text such as "1:::2" can be typed; ParseIpv6 judges
    // the form when the operator confirms.
    return new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9A-Fa-f:.]{0,%1}").arg(kIpv6MaxChars)), parent);
}

} // namespace

// Keeps the pointer to the caller's record without copying it, so the record must outlive the
// dialog or at least its last confirm. A null record is allowed: the form then stays unfilled and
// confirming does nothing.
CTavoNetinfoDlg::CTavoNetinfoDlg(QWidget* parent, TavoDeviceInfo* info)
    : QFrame(parent, Qt::FramelessWindowHint)
    , m_ui(new Ui::CTavoNetinfoDlg)
    , m_pInfo(info)
{
    // Comes before setupUi and the style sheet, since a resource path resolves only once its
    // resource is registered.
    InitTavoDialogPictures();
    m_ui->setupUi(this);
    setStyleSheet(Glimmet::CFile::ReadAll(QStringList { QLatin1String(kStyleSheet) }, QLatin1String(kStyleFolder)));

    // Validators are children of the dialog and are deleted with it.
    m_ui->m_pLineEditPort->setValidator(new Glimmet::CIntValidator(kPortTypedMin, kPortMax, this));
    m_ui->m_pLineEditPort->setMaxLength(kPortMaxChars);
    for (QLineEdit* field : { m_ui->m_pLineEditIpAddr, m_ui->m_pLineEditSubnetMask, m_ui->m_pLineEditGateway })
        field->setValidator(new Glimmet::CRegExpValidator(kIpv4ValidatorKind, this));
    m_ui->lineEditIPv6->setValidator(ipv6Validator(this));
    m_ui->lineEditIPv6GateWay->setValidator(ipv6Validator(this));
    m_ui->lineEditSubnetPrefixLength->setValidator(new Glimmet::CIntValidator(kPrefixTypedMin, kPrefixMax, this));
    m_ui->m_pLineEditPassword->setMaxLength(kPasswordMaxLength);
    // With both off, Enter inside an enclosing QDialog does not fall to the cancel button.
    m_ui->m_pCancelBtn->setDefault(false);
    m_ui->m_pCancelBtn->setAutoDefault(false);
    applyCodeTexts();

    connect(m_ui->m_pComfirmBtn, &QPushButton::clicked, this, &CTavoNetinfoDlg::OnModifyNetInfo);
    connect(m_ui->m_pCancelBtn, &QPushButton::clicked, this, &CTavoNetinfoDlg::OnCloseDialog);
    connect(m_ui->m_pCopyMacInfoBtn, &QPushButton::clicked, this, &CTavoNetinfoDlg::OnCopyMacInfo);
    connect(m_ui->m_pCopySoftvInfoBtn, &QPushButton::clicked, this, &CTavoNetinfoDlg::OnCopySoftvInfo);
    connect(m_ui->m_pCopySeriInfoBtn, &QPushButton::clicked, this, &CTavoNetinfoDlg::OnCopySeriInfo);
    // Runs last because it needs the widgets that setupUi created, and it makes the check box
    // connections itself at chosen points.
    fillFromRecord();
}

CTavoNetinfoDlg::~CTavoNetinfoDlg()
{
    // Empties the password field while m_ui still leads to it. Deleting m_ui frees only the struct
    // of pointers; the widgets are children of the frame and go with it.
    m_ui->m_pLineEditPassword->clear();
    delete m_ui;
}

// Meant to run once, from the constructor: it connects the check boxes, and a second run would
// connect them again and call each slot twice.
void CTavoNetinfoDlg::fillFromRecord()
{
    // Checking a box emits its stateChanged only once it is connected: the
    // order of these steps decides what the slots see.
    if (m_pInfo) {
        const TavoDeviceInfo& info = *m_pInfo;
        m_ui->m_pLabelSerial->setText(textOf(tavoText(info.serialNumber)));
        m_ui->m_pLabelMac->setText(textOf(tavoText(info.macAddress)));
        m_ui->m_pLabelSoftv->setText(textOf(tavoText(info.firmwareVersion)));
        m_ui->m_pLineEditIpAddr->setText(textOf(tavoText(info.ipv4Address)));
        m_ui->m_pLineEditSubnetMask->setText(textOf(tavoText(info.ipv4SubnetMask)));
        const QString ipv6 = textOf(tavoText(info.ipv6Address));
        const QString ipv6Gateway = textOf(tavoText(info.ipv6Gateway));
        // A missing IPv6 address or gateway is shown as "::". For the gateway, OnModifyNetInfo
        // accepts that text as no gateway, so an untouched field does not stop the operator.
        m_ui->lineEditIPv6->setText(ipv6.isEmpty() ? QLatin1String(kNoIpv6) : ipv6);
        m_ui->lineEditIPv6GateWay->setText(ipv6Gateway.isEmpty() ? QLatin1String(kNoIpv6) : ipv6Gateway);
        m_ui->lineEditSubnetPrefixLength->setText(QString::number(info.ipv6PrefixLength));

        if (info.gatewayFlag != 0) {
            m_ui->m_pLineEditGateway->setText(textOf(tavoText(info.ipv4Gateway)));
        } else {
            m_ui->m_pLabelGateway->hide();
            m_ui->m_pLineEditGateway->hide();
        }
        // EnableDHCPChanged is not connected yet, so the enabled state is set by hand beside the
        // check mark. Only the value 1 counts as DHCP on: it checks the box and greys the IPv4
        // fields.
        if (info.supportFlags & kSupportDhcp) {
            m_ui->m_pCheckBoxDHCP->setChecked(info.dhcpEnabled == 1);
            setIPv4ControlsEnabled(info.dhcpEnabled != 1);
        } else {
            m_ui->m_pCheckBoxDHCP->hide();
            m_ui->m_pLabelIPSettings->hide();
        }
    }

    connect(m_ui->m_pCheckBox_IPv4, &QCheckBox::stateChanged, this, &CTavoNetinfoDlg::OnEditIPv4);
    connect(m_ui->m_pCheckBox_IPv6, &QCheckBox::stateChanged, this, &CTavoNetinfoDlg::OnEditIPv6);
    // The IPv6 fields start hidden, which also keeps them out of a confirm until the operator
    // checks the IPv6 box.
    setIPv6ControlsVisible(false);
    m_ui->m_pCheckBox_IPv6->setText(tr("SaveIPv6Settings"));
    m_ui->m_pCheckBox_IPv4->setText(tr("SaveIPv4Settings"));

    // Without a record the mask is 0 and the IPv6 box is hidden. The value 2 matches neither case
    // and is treated the same way. Read-only support keeps the box, so the address can be looked
    // at, but disables the fields.
    const unsigned char ipv6Support = m_pInfo ? (m_pInfo->supportFlags & kSupportIpv6Mask) : 0;
    if (ipv6Support == kIpv6Editable || ipv6Support == kIpv6ReadOnly) {
        const bool editable = ipv6Support == kIpv6Editable;
        m_ui->lineEditIPv6->setEnabled(editable);
        m_ui->lineEditSubnetPrefixLength->setEnabled(editable);
        m_ui->lineEditIPv6GateWay->setEnabled(editable);
    } else {
        m_ui->m_pCheckBox_IPv6->hide();
        m_ui->m_pIPv6SettingLabel->hide();
    }
    // Comes after the connection above, so a box that was unchecked until now runs OnEditIPv4 and
    // shows the IPv4 fields.
    m_ui->m_pCheckBox_IPv4->setChecked(true);

    if (m_pInfo)
        m_ui->m_pLineEditPort->setText(QString::number(m_pInfo->port));
    // Connected last, so that only changes made after the filling reach the slot.
    connect(m_ui->m_pCheckBoxDHCP, &QCheckBox::stateChanged, this, &CTavoNetinfoDlg::EnableDHCPChanged);
}

// Unchecking leaves the fields as they are, because OnModifyNetInfo asks this box itself whether
// to take the typed IPv4 values.
void CTavoNetinfoDlg::OnEditIPv4(int iState)
{
    m_ui->m_pCheckBox_IPv4->setText(tr("SaveIPv4Settings"));
    if (iState == Qt::Checked)
        setIPv4ControlsVisible(true);
}

// Hiding the fields has an effect beyond the display: OnModifyNetInfo takes typed IPv6 values only
// while the address field is not hidden.
void CTavoNetinfoDlg::OnEditIPv6(int iState)
{
    m_ui->m_pCheckBox_IPv6->setText(tr("SaveIPv6Settings"));
    if (iState == Qt::Unchecked)
        setIPv6ControlsVisible(false);
    else if (iState == Qt::Checked)
        setIPv6ControlsVisible(true);
}

void CTavoNetinfoDlg::EnableDHCPChanged(int state)
{
    EnableDHCP(state == Qt::Checked);
}

// Under DHCP the IPv4 fields are greyed but keep their text, so switching DHCP off again brings
// back what was typed.
void CTavoNetinfoDlg::EnableDHCP(bool bEnableDHCP)
{
    setIPv4ControlsEnabled(!bEnableDHCP);
}

// The copy slots read the labels, so the clipboard gets exactly the text on display.
void CTavoNetinfoDlg::OnCopyMacInfo()
{
    copyToClipboard(m_ui->m_pLabelMac->text());
}

void CTavoNetinfoDlg::OnCopySoftvInfo()
{
    copyToClipboard(m_ui->m_pLabelSoftv->text());
}

void CTavoNetinfoDlg::OnCopySeriInfo()
{
    copyToClipboard(m_ui->m_pLabelSerial->text());
}

// The signal goes out first, so its receivers run while the dialog is still open.
void CTavoNetinfoDlg::OnCloseDialog()
{
    emit signalCancel();
    close();
}

// Works in a fixed order: check the input, fill the block, call the library, then update the
// record. A failed check shows a tip at its field and returns with nothing sent and the record
// unchanged.
void CTavoNetinfoDlg::OnModifyNetInfo()
{
    if (!m_pInfo)
        return;
    TavoDeviceInfo& info = *m_pInfo;
    TAVO_NET_PARAM block;
    std::memset(&block, 0, sizeof block);

    bool isNumber = false;
    // An empty or non-numeric text leaves isNumber false and gets the same range tip as 1999. The
    // upper bound of 65535 lets the value fit the block's 16 bits.
    const int port = m_ui->m_pLineEditPort->text().trimmed().toInt(&isNumber);
    if (!isNumber || port < kPortMin || port > kPortMax) {
        showFieldTip(m_ui->m_pLineEditPort,
            tr("PortNumberRange%1-%2").arg(QString::number(kPortMin), QString::number(kPortMax)));
        return;
    }
    block.port = static_cast<std::uint16_t>(port);

    // Starts from the recorded values and replaces only the parts the operator may edit, so the
    // block is complete in every case. With DHCP checked, both address sections below are skipped
    // and the recorded addresses go out.
    const bool dhcp = m_ui->m_pCheckBoxDHCP->isChecked();
    QByteArray ipv4 = tavoText(info.ipv4Address);
    QByteArray mask = tavoText(info.ipv4SubnetMask);
    QByteArray gateway = tavoText(info.ipv4Gateway);
    QByteArray ipv6 = tavoText(info.ipv6Address);
    QByteArray ipv6Gateway = tavoText(info.ipv6Gateway);
    unsigned char prefixLength = info.ipv6PrefixLength;

    if (!dhcp) {
        if (m_ui->m_pCheckBox_IPv4->isChecked()) {
            const QString address = m_ui->m_pLineEditIpAddr->text().trimmed();
            // IPv4 fields take IPv4 only: the block's 16-byte fields would cut
            // IPv6 text, and the device would take the remains as its address.
            if (address.isEmpty()) {
                showFieldTip(m_ui->m_pLineEditIpAddr, tr("IPAddressCannotBeEmpty"));
                return;
            }
            if (!Glimmet::ParseIp4Detach0(address)) {
                showFieldTip(m_ui->m_pLineEditIpAddr, tr("InvalidIPAddress"));
                return;
            }
            const QString netMask = m_ui->m_pLineEditSubnetMask->text().trimmed();
            if (netMask.isEmpty()) {
                showFieldTip(m_ui->m_pLineEditSubnetMask, tr("SubnetMaskCannotBeEmpty"));
                return;
            }
            if (!Glimmet::IsNetMask(netMask)) {
                showFieldTip(m_ui->m_pLineEditSubnetMask, tr("SubnetMaskIsInvalid"));
                return;
            }
            const QString gatewayText = m_ui->m_pLineEditGateway->text().trimmed();
            if (info.gatewayFlag != 0 && gatewayText != QLatin1String(kZeroGateway)) {
                if (gatewayText.isEmpty()) {
                    showFieldTip(m_ui->m_pLineEditGateway, tr("TheDefaultGatewayCannotBeEmpty"));
                    return;
                }
                if (!Glimmet::ParseIp4(gatewayText)) {
                    showFieldTip(m_ui->m_pLineEditGateway, tr("IncorrectDefaultGateway"));
                    return;
                }
            }
            // Taken over only after all three IPv4 fields have been handled, so a refused field
            // never leaves a mix of old and new values.
            ipv4 = address.toUtf8();
            mask = netMask.toUtf8();
            gateway = gatewayText.toUtf8();
        }

        // Uses isHidden, which reports only the field's own hidden state, rather than isVisible,
        // which also depends on its parents being shown. The enabled test leaves out devices whose
        // IPv6 is read-only; their recorded values are sent.
        if (!m_ui->lineEditIPv6->isHidden() && m_ui->lineEditIPv6->isEnabled()) {
            const QString address = m_ui->lineEditIPv6->text().trimmed();
            if (address.isEmpty()) {
                showFieldTip(m_ui->lineEditIPv6, tr("TheIPv6AddressCannotBeEmpty"));
                return;
            }
            if (!Glimmet::ParseIpv6(address)) {
                showFieldTip(m_ui->lineEditIPv6, tr("TheIPv6AddressIsIllegal"));
                return;
            }
            // A negative number fails to parse as unsigned. For example, 2 is refused and 64
            // accepted, and the maximum of 127 fits the unsigned char that takes the value below.
            const uint prefix = m_ui->lineEditSubnetPrefixLength->text().trimmed().toUInt(&isNumber);
            if (!isNumber || prefix < kPrefixMin || prefix > kPrefixMax) {
                showFieldTip(m_ui->lineEditSubnetPrefixLength,
                    tr("TheSubnetPrefixLengthShouldBeFrom%1To%2")
                        .arg(QString::number(kPrefixMin), QString::number(kPrefixMax)));
                return;
            }
            const QString gatewayText = m_ui->lineEditIPv6GateWay->text().trimmed();
            // Both spellings of the all-zero address mean no gateway. The comparison is by text,
            // so any other spelling goes through the parser.
            if (gatewayText != QLatin1String(kNoIpv6) && gatewayText != QLatin1String(kZeroIpv6Gateway)) {
                if (gatewayText.isEmpty()) {
                    showFieldTip(m_ui->lineEditIPv6GateWay, tr("TheGatewayOfIPv6CannotBeEmpty"));
                    return;
                }
                if (!Glimmet::ParseIpv6(gatewayText)) {
                    showFieldTip(m_ui->lineEditIPv6GateWay, tr("TheGatewayOfIPv6IsIllegal"));
                    return;
                }
            }
            ipv6 = address.toUtf8();
            ipv6Gateway = gatewayText.toUtf8();
            prefixLength = static_cast<unsigned char>(prefix);
        }
    }
    // From here on typed and recorded values are treated alike, each cut to its field in the block
    // and zero-filled behind.
    storeText(block.ipv4Address, ipv4);
    storeText(block.ipv4SubnetMask, mask);
    storeText(block.ipv4Gateway, gateway);
    storeText(block.ipv6Address, ipv6);
    storeText(block.ipv6Gateway, ipv6Gateway);
    block.ipv6PrefixLength = prefixLength;
    block.dhcp = dhcp ? 1 : 0;
    // No field of this dialog edits the HTTP port, so the recorded one is sent back; otherwise the
    // zeroed block would carry 0.
    block.httpPort = static_cast<std::uint16_t>(info.httpPort);

    // Read without trimming, since blanks can belong to a password. It is checked after the other
    // fields, so their tips come first.
    const QString password = m_ui->m_pLineEditPassword->text();
    if (password.isEmpty()) {
        showFieldTip(m_ui->m_pLineEditPassword, tr("ThePasswordCannotBeEmpty"));
        return;
    }

    // Logged before the call, so the address is the one the record held before the change.
    qCritical().noquote() << QStringLiteral("Modify Network ip is[ip-%1]. [sn-%2]")
                                 .arg(textOf(tavoText(info.ipv4Address)), textOf(tavoText(info.serialNumber)));
    // Zeroed, so that a byte the call leaves unwritten reads as 0 in the messages below.
    unsigned char result[kResultSize] = {};
    // Synchronous on the GUI thread: the library answers within its own
    // time-out, and the dialog must not change while the device decides.
    const QByteArray mac = m_ui->m_pLabelMac->text().toUtf8();
    // Kept in a named variable so that the bytes stay valid during the call and can be overwritten
    // right after it, whether it succeeded or not.
    QByteArray secret = password.toUtf8();
    const int done = g_netParamCall(mac.constData(), secret.constData(), &block, result, kResultSize);
    secret.fill('\0');
    if (done == 1) {
        // Under DHCP the device gets its address elsewhere and the dialog does not learn it, so
        // the recorded addresses stay. The port and the DHCP flag are updated in both modes,
        // before signalConfirm, so receivers read the new values.
        if (!dhcp) {
            storeText(info.ipv4Address, ipv4, kRecordIpv4Chars);
            storeText(info.ipv4SubnetMask, mask, kRecordIpv4Chars);
            storeText(info.ipv4Gateway, gateway, kRecordGatewayChars);
            storeText(info.ipv6Address, ipv6, kRecordIpv6Chars);
            storeText(info.ipv6Gateway, ipv6Gateway, kRecordIpv6Chars);
            info.ipv6PrefixLength = prefixLength;
        }
        info.port = port;
        info.dhcpEnabled = dhcp ? 1 : 0;
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("EditingNetworkParametersCompleted"), parentWidget(), false, false, false, false);
        emit signalConfirm();
        return;
    }

    // Read before any other work, as the message and the choice of text both depend on this call's
    // code.
    const int code = Tavo_GetLastError();
    QString detail;
    // The result bytes are used only for these two codes. A first byte of 3 with code 2024 reports
    // three attempts left. The lock-out text also needs the locked-out bit in the record's status;
    // without it, code 2018 gets the general text.
    if (code == kErrorWrongPassword) {
        detail = tr("IncorrectPasswordRemaining%1PasswordAttempts").arg(QString::number(result[kResultAttemptsLeft]));
    } else if (code == kErrorLockedOut && (info.statusFlags & kStatusLockedOut)) {
        detail = tr("TheDeviceIsLockedPleaseTryAgainAfter%1Minutes").arg(QString::number(result[kResultLockMinutes]));
    } else {
        detail = Dorvane::CErrorInfoMgr::Instance().GetErrorInfoByCode(kErrorModule, code);
    }
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
        tr("FailedToEditTheNetworkParameters") + QStringLiteral("%1(%2)").arg(detail, QString::number(code)),
        parentWidget(), false, false, false, false);
    emit signalCancel();
}

void CTavoNetinfoDlg::keyPressEvent(QKeyEvent* event)
{
    // Taken here and passed on to nobody, so Enter and Escape do nothing.
    event->accept();
}

// retranslateUi restores only the form's own texts, so the texts set in code must follow it.
void CTavoNetinfoDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_ui->retranslateUi(this);
        applyCodeTexts();
    }
    QFrame::changeEvent(event);
}

void CTavoNetinfoDlg::setIPv4ControlsVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*> { m_ui->m_pLabelIpAddr, m_ui->m_pLineEditIpAddr,
             m_ui->m_pLabelSubnetMask, m_ui->m_pLineEditSubnetMask, m_ui->m_pLabelGateway, m_ui->m_pLineEditGateway })
        w->setVisible(visible);
}

// Enabled and visible are separate states: hiding and showing the fields does not undo the greying
// that DHCP caused.
void CTavoNetinfoDlg::setIPv4ControlsEnabled(bool enabled)
{
    for (QWidget* w : std::initializer_list<QWidget*> { m_ui->m_pLabelIpAddr, m_ui->m_pLineEditIpAddr,
             m_ui->m_pLabelSubnetMask, m_ui->m_pLineEditSubnetMask, m_ui->m_pLabelGateway, m_ui->m_pLineEditGateway })
        w->setEnabled(enabled);
}

// Must keep lineEditIPv6 in its list, since OnModifyNetInfo reads that field's hidden state to
// decide whether IPv6 was edited.
void CTavoNetinfoDlg::setIPv6ControlsVisible(bool visible)
{
    for (QWidget* w : std::initializer_list<QWidget*> { m_ui->m_pLabelIPv6, m_ui->lineEditIPv6,
             m_ui->m_pLabelSubnetPrefixLength, m_ui->lineEditSubnetPrefixLength, m_ui->m_pLabelIPv6GateWay,
             m_ui->lineEditIPv6GateWay })
        w->setVisible(visible);
}

void CTavoNetinfoDlg::showFieldTip(QWidget* field, const QString& text)
{
    Glimmet::CToolTip::ShowAtField(field, text);
}

void CTavoNetinfoDlg::copyToClipboard(const QString& text)
{
    // The clipboard pointer is tested before use, so a null one skips the copy.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
        tr("Copied"), parentWidget(), false, false, false, false);
}

// Holds the texts that have to be set again after a language change. The tips are built from the
// same constants as the checks, so the stated ranges follow any change to them.
void CTavoNetinfoDlg::applyCodeTexts()
{
    m_ui->m_pCheckBox_IPv4->setText(tr("SaveIPv4Settings"));
    m_ui->m_pCheckBox_IPv6->setText(tr("SaveIPv6Settings"));
    m_ui->m_pLineEditPort->setToolTip(
        tr("PortNumberRange%1-%2").arg(QString::number(kPortMin), QString::number(kPortMax)));
    m_ui->lineEditSubnetPrefixLength->setToolTip(
        tr("TheSubnetPrefixLengthShouldBeFrom%1To%2").arg(QString::number(kPrefixMin), QString::number(kPrefixMax)));
}

} // namespace TavoCommDialog
