/*
 * Collects a new password in two fields and passes it to the caller once it meets the rules. Each
 * edit of the first field runs OnTextChanged(), which rates the text and redraws the strength
 * bars. OnActive() rates the text again and does not rely on the displayed level, then applies the
 * remaining checks. The first failed check shows a tip at the field concerned and leaves the
 * dialog open. Only the last step writes the result and accepts.
 */
#include "src/Calvia/FW/devices/ActiveDeviceDialog.h"

#include "ui_ActiveDeviceDialog.h"

#include <QtCore/QEvent>
#include <QtCore/QRegularExpression>
#include <QtGui/QPixmap>

#include "platform/Base/EncryptLevel.h"
#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/ToolTip.h"
#include "src/Calvia/FW/devices/TavoDialogPictures.h"

namespace TavoCommDialog {

namespace {

// The account every activation gives its password to.
constexpr char kAdministrator[] = "admin";
constexpr int kPasswordMaxLength = 16;
constexpr int kDialogWidth = 460;
constexpr int kDialogHeight = 490;

constexpr char kBarOff[] = ":/Orvo7731/Icon/Images/Public/Icon/grey.png";
constexpr char kBarWeak[] = ":/Orvo7731/Icon/Images/Public/Icon/red.png";
constexpr char kBarMedium[] = ":/Orvo7731/Icon/Images/Public/Icon/yellow.png";
constexpr char kBarStrong[] = ":/Orvo7731/Icon/Images/Public/Icon/green.png";

// The account name goes into the rating along with the password, so the level is not a property of
// the password alone.
int levelOf(const QString& password)
{
    return Base::EncryptLevel::GetEnCryptLevel(kAdministrator, password.toUtf8().toStdString());
}

} // namespace

CActiveDeviceDialog::CActiveDeviceDialog(QWidget* parent, ActiveDeviceResult* result)
    : Glimmet::CBaseDialogWithBottom(parent)
    , m_ui(new Ui::CActiveDeviceDialog)
    , m_pResult(result)
{
    InitTavoDialogPictures();
    m_ui->setupUi(GetSetUpUiWidget());
    SetCloseBtnVisible(true);
    m_ui->m_pPasswordLEdit->setMaxLength(kPasswordMaxLength);
    m_ui->m_pPasswordVerLEdit->setMaxLength(kPasswordMaxLength);
    applyCodeTexts();
    ReConnect(this, SLOT(OnActive()));
    connect(m_ui->m_pPasswordLEdit, &QLineEdit::textChanged, this, &CActiveDeviceDialog::OnTextChanged);
    // An empty field emits no textChanged at start, so the slot is called once by hand to put the
    // bars into their unlit state.
    OnTextChanged(QString());
    resize(kDialogWidth, kDialogHeight);
}

CActiveDeviceDialog::~CActiveDeviceDialog()
{
    // Clearing a field that holds text emits textChanged, and OnTextChanged() then uses m_ui. The
    // form must therefore be deleted after both fields are cleared.
    m_ui->m_pPasswordLEdit->clear();
    m_ui->m_pPasswordVerLEdit->clear();
    delete m_ui;
}

void CActiveDeviceDialog::OnTextChanged(QString strText)
{
    const int level = levelOf(strText);
    QLabel* const bars[] = { m_ui->m_pLabelLevel1, m_ui->m_pLabelLevel2, m_ui->m_pLabelLevel3, m_ui->m_pLabelLevel4 };
    // Everything is reset before the level is looked at, so the early return below leaves unlit
    // bars, no word and level 0.
    for (QLabel* bar : bars)
        bar->setPixmap(QPixmap(QLatin1String(kBarOff)));
    m_ui->m_pLabelLevel->clear();
    m_shownLevel = 0;
    const char* picture = nullptr;
    int lit = 0;
    QString word;
    switch (level) {
    case 1:
        picture = kBarWeak;
        lit = 2;
        word = tr("Weak");
        break;
    case 2:
        picture = kBarMedium;
        lit = 3;
        word = tr("Medium");
        break;
    case 3:
        picture = kBarStrong;
        lit = 4;
        word = tr("Strong");
        break;
    default:
        return;
    }
    // Level 2 turns the first three bars yellow and leaves the fourth grey; even level 1 lights
    // two.
    for (int i = 0; i < lit; ++i)
        bars[i]->setPixmap(QPixmap(QLatin1String(picture)));
    m_ui->m_pLabelLevel->setText(word);
    m_shownLevel = level;
}

void CActiveDeviceDialog::OnActive()
{
    const QString password = m_ui->m_pPasswordLEdit->text();
    // The rating has to be checked too, because an empty text passes the character check.
    if (levelOf(password) == 0 || !isPasswordCharsetValid(password)) {
        showFieldTip(m_ui->m_pPasswordLEdit,
            ruleText());
        return;
    }
    // The name is refused anywhere in the password, but only in this exact case: "xadmin12" fails
    // here, while "xAdmin12" gets through this check.
    if (password.contains(QLatin1String(kAdministrator), Qt::CaseSensitive)) {
        showFieldTip(m_ui->m_pPasswordLEdit, tr("PasswordCannotContainUserName"));
        return;
    }
    if (m_ui->m_pPasswordVerLEdit->text() != password) {
        showFieldTip(m_ui->m_pPasswordVerLEdit, tr("PasswordsDontMatch"));
        return;
    }
    // Written before accept(), so the password is in place when the caller learns of the
    // acceptance. A null result is tolerated and the dialog still closes.
    if (m_pResult)
        m_pResult->password = password;
    accept();
}

void CActiveDeviceDialog::changeEvent(QEvent* event)
{
    Glimmet::CBaseDialogWithBottom::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi() sets the form's own texts again, so the texts set in code must follow
        // it. The strength word is translated in code as well and is renewed by rating the current
        // text once more.
        m_ui->retranslateUi(GetSetUpUiWidget());
        applyCodeTexts();
        OnTextChanged(m_ui->m_pPasswordLEdit->text());
    }
}

bool CActiveDeviceDialog::isPasswordCharsetValid(const QString& password)
{
    // Printable ASCII (space to tilde) or white space, one character at a
    // time, so that a letter outside ASCII fails whatever its strength.
    static const QRegularExpression allowed(QStringLiteral("^[\\x20-\\x7E\\s]$"));
    // The loop runs over UTF-16 units, so a character outside the basic plane is seen as two
    // surrogates, and each of them fails the pattern.
    for (const QChar c : password) {
        if (!allowed.match(QString(c)).hasMatch())
            return false;
    }
    return true;
}

void CActiveDeviceDialog::showFieldTip(QWidget* field, const QString& text)
{
    Glimmet::CToolTip::ShowAtField(field, text);
}

QString CActiveDeviceDialog::ruleText()
{
    // clang-format off
    return tr("8To16DigitsTheCombinationShouldContainAtLeastTwoOfTheFollowingTypesNumbersUpperCaseLettersLowerCaseLettersSpecialCharactersAndSpace");
    // clang-format on
}

// Sets the texts that come from code and not from the form. It has to run after setupUi() and
// after every retranslateUi(), as both may overwrite the label.
void CActiveDeviceDialog::applyCodeTexts()
{
    SetTitle(tr("Activate"));
    GetConfirmBtn()->setText(tr("Confirm"));
    m_ui->m_pLabelLevelTip->setText(
        ruleText());
}

} // namespace TavoCommDialog
