// The activation dialog: which passwords it hands back and which it refuses
// (with the tip at the field that is wrong), what the strength meter shows,
// and that the typed passwords do not outlive the dialog.

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/ToolTip.h"
#include "src/Calvia/FW/devices/ActiveDeviceDialog.h"
#include "tests/platform/Glimmet/ForTesting/DialogAnswerForTesting.h"

using TavoCommDialog::ActiveDeviceResult;
using TavoCommDialog::CActiveDeviceDialog;

namespace {

// The tip for a password that breaks the length or the character kinds rule, compared as the
// untranslated key.
constexpr char kRule[] = "8To16DigitsTheCombinationShouldContainAtLeastTwoOfTheFollowingTypesNumbersUpperCaseLettersLowerCase"
                         "LettersSpecialCharactersAndSpace";

// Null if the dialog has no line edit of that name. The callers use the result unchecked, so the
// names must match the form's object names.
QLineEdit* field(QWidget& dialog, const char* name)
{
    return dialog.findChild<QLineEdit*>(QLatin1String(name));
}

class ActiveDeviceDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Queued answers and the tip are shared by the whole process; without this a leftover of
        // one test could answer a dialog or supply the tip in the next.
        Glimmet::ResetDialogAnswersForTesting();
        Glimmet::CToolTip::HideText();
    }
};

TEST_F(ActiveDeviceDialogTest, OnlyAPasswordThatKeepsEveryRuleIsHandedBack)
{
    // Each refused row aims at one rule. "At-2026" has 7 characters, one too few; "atelonatelon"
    // is long enough but holds lower case only; the mismatch differs in the case of its last
    // letter. The user name rule looks for "admin" anywhere in the password and minds case, so
    // "Xadmin-2026" is refused and "ADMIN-2026x" passes, although the record's user name is
    // "user".
    const struct {
        const char* name;
        const char* password;
        const char* confirmation;
        const char* tip; // null: accepted
        const char* tipField;
    } cases[] = {
        { "strong", "Atelon-2026x", "Atelon-2026x", nullptr, nullptr },
        { "a space inside", "Atel on 2026", "Atel on 2026", nullptr, nullptr },
        { "the name in capitals", "ADMIN-2026x", "ADMIN-2026x", nullptr, nullptr },
        { "the name inside", "Xadmin-2026", "Xadmin-2026", "PasswordCannotContainUserName", "m_pPasswordLEdit" },
        { "an accented letter", "Atélon-2026x", "Atélon-2026x", kRule, "m_pPasswordLEdit" },
        { "too short", "At-2026", "At-2026", kRule, "m_pPasswordLEdit" },
        { "one kind only", "atelonatelon", "atelonatelon", kRule, "m_pPasswordLEdit" },
        { "empty", "", "", kRule, "m_pPasswordLEdit" },
        { "a mismatch", "Atelon-2026x", "Atelon-2026X", "PasswordsDontMatch", "m_pPasswordVerLEdit" },
    };
    for (const auto& c : cases) {
        // The marker "before" shows whether a refused password was written to the result; the two
        // names must survive either outcome.
        ActiveDeviceResult result { QStringLiteral("user"), QStringLiteral("device"), QStringLiteral("before") };
        CActiveDeviceDialog dialog(nullptr, &result);
        QString tip;
        bool focused = false;
        // Runs while exec() has the dialog open, so it must be queued first. It captures the
        // loop's locals by reference, which is sound because they live until exec() has returned.
        Glimmet::PushDialogAnswerForTesting([&](QDialog& shown) {
            field(shown, "m_pPasswordLEdit")->setText(QString::fromUtf8(c.password));
            field(shown, "m_pPasswordVerLEdit")->setText(QString::fromUtf8(c.confirmation));
            // Drops a tip that filling the fields may have raised, so the text read after the
            // click comes from the click.
            Glimmet::CToolTip::HideText();
            QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
            tip = Glimmet::CToolTip::GetText();
            // The focus has to be read here, while the dialog is still open.
            if (c.tipField)
                focused = QApplication::focusWidget() == field(shown, c.tipField);
            // Accepted if the click closed the dialog; a refused click leaves the result at its
            // initial value, which is not Accepted.
            return shown.result();
        });
        const int answer = dialog.exec();
        if (!c.tip) {
            EXPECT_EQ(answer, QDialog::Accepted) << c.name;
            EXPECT_EQ(result.password, QString::fromUtf8(c.password)) << c.name;
            EXPECT_TRUE(tip.isEmpty()) << c.name << ": " << tip.toStdString();
        } else {
            EXPECT_NE(answer, QDialog::Accepted) << c.name;
            EXPECT_EQ(result.password, QStringLiteral("before")) << c.name;
            EXPECT_EQ(tip, QLatin1String(c.tip)) << c.name;
            EXPECT_TRUE(focused) << c.name;
        }
        EXPECT_EQ(result.userName, QStringLiteral("user")) << c.name;
        EXPECT_EQ(result.deviceName, QStringLiteral("device")) << c.name;
    }
}

TEST_F(ActiveDeviceDialogTest, NeitherFieldTakesASeventeenthCharacter)
{
    ActiveDeviceResult result;
    CActiveDeviceDialog dialog(nullptr, &result);
    dialog.show();
    for (const char* name : { "m_pPasswordLEdit", "m_pPasswordVerLEdit" }) {
        QLineEdit* edit = field(dialog, name);
        edit->setFocus();
        // Exactly 16 characters, the longest text allowed. Typed key by key, as an operator would,
        // because setText() does not consult a validator.
        QTest::keyClicks(edit, QStringLiteral("Abcdefgh-1234567"));
        QTest::keyClicks(edit, QStringLiteral("9"));
        EXPECT_EQ(edit->text(), QStringLiteral("Abcdefgh-1234567")) << name;
    }
}

TEST_F(ActiveDeviceDialogTest, TheMeterLightsTwoThreeOrFourBarsAndOnlyThePasswordDrivesIt)
{
    ActiveDeviceResult result;
    CActiveDeviceDialog dialog(nullptr, &result);
    dialog.show();
    const QPixmap grey(QStringLiteral(":/Orvo7731/Icon/Images/Public/Icon/grey.png"));
    const QPixmap red(QStringLiteral(":/Orvo7731/Icon/Images/Public/Icon/red.png"));
    const QPixmap yellow(QStringLiteral(":/Orvo7731/Icon/Images/Public/Icon/yellow.png"));
    const QPixmap green(QStringLiteral(":/Orvo7731/Icon/Images/Public/Icon/green.png"));
    // Without the resources two missing pictures would compare equal; the check on each label
    // below serves the same end.
    ASSERT_FALSE(grey.isNull());
    // A level above 0 lights one bar more than its number: 1 lights two, 2 lights three, 3 lights
    // four. "atelon2026" has 10 characters of two kinds and is weak; two more characters or an
    // upper case letter make it medium, and four kinds make it strong. "short" is under the
    // minimum of 8, so it lights nothing.
    const struct {
        const char* password;
        int level;
        int lit;
        const QPixmap* picture;
        const char* word;
    } cases[] = {
        { "short", 0, 0, nullptr, "" },
        { "atelon2026", 1, 2, &red, "Weak" },
        { "atelon2026ab", 2, 3, &yellow, "Medium" },
        { "Atelon2026", 2, 3, &yellow, "Medium" },
        { "Atelon-2026", 3, 4, &green, "Strong" },
        { "", 0, 0, nullptr, "" },
    };
    QLineEdit* password = field(dialog, "m_pPasswordLEdit");
    QLabel* word = dialog.findChild<QLabel*>(QStringLiteral("m_pLabelLevel"));
    for (const auto& c : cases) {
        password->setText(QLatin1String(c.password));
        EXPECT_EQ(dialog.shownLevelForTesting(), c.level) << c.password;
        EXPECT_EQ(word->text(), QLatin1String(c.word)) << c.password;
        for (int bar = 1; bar <= 4; ++bar) {
            // The bars are numbered 1 to 4 in their object names; the label without a number holds
            // the word.
            const QLabel* label = dialog.findChild<QLabel*>(QStringLiteral("m_pLabelLevel%1").arg(bar));
            ASSERT_FALSE(label->pixmap(Qt::ReturnByValue).isNull());
            // The null picture of level 0 is not dereferenced, because bar starts at 1 and lit is
            // 0.
            const QPixmap& expected = bar <= c.lit ? *c.picture : grey;
            EXPECT_EQ(label->pixmap(Qt::ReturnByValue).toImage(), expected.toImage()) << c.password << " bar " << bar;
        }
    }
    // The confirmation field changes nothing on the meter.
    password->setText(QStringLiteral("Atelon-2026"));
    // Rated by itself, "x" would drop the meter to level 0, so staying at 3 shows that this field
    // is not read.
    field(dialog, "m_pPasswordVerLEdit")->setText(QStringLiteral("x"));
    EXPECT_EQ(dialog.shownLevelForTesting(), 3);
}

TEST_F(ActiveDeviceDialogTest, TheTypedPasswordsAreEmptiedWhenTheDialogGoes)
{
    ActiveDeviceResult result;
    // On the heap, so that the test decides when the dialog is destroyed and can look at the
    // outcome afterwards.
    auto* dialog = new CActiveDeviceDialog(nullptr, &result);
    QLineEdit* password = field(*dialog, "m_pPasswordLEdit");
    QLineEdit* confirmation = field(*dialog, "m_pPasswordVerLEdit");
    password->setText(QStringLiteral("Atelon-2026"));
    confirmation->setText(QStringLiteral("Atelon-2026"));
    // A value no field sends, so a field that was never emptied cannot be mistaken for one that
    // was. The array must outlive the dialog, as the lambdas write to it during the delete.
    QString seen[2] { QStringLiteral("unset"), QStringLiteral("unset") };
    // Connected after the passwords are set, so the only changes seen are those made while the
    // dialog goes.
    QObject::connect(password, &QLineEdit::textChanged, [&](const QString& t) { seen[0] = t; });
    QObject::connect(confirmation, &QLineEdit::textChanged, [&](const QString& t) { seen[1] = t; });
    delete dialog;
    EXPECT_TRUE(seen[0].isEmpty());
    EXPECT_TRUE(seen[1].isEmpty());
}

} // namespace
