/*
 * Judges a chosen password and produces the digest used in its place. The methods keep no state
 * and work on the typed texts alone, so they can be called in any order and on every keystroke.
 * Just the refusal message builds on another rule; the level is worked out by the platform
 * library.
 */
#include "src/Calvia/FW/login/PasswordRules.h"

#include <string>

#include "platform/Base/Encrypt.h"
#include "platform/Base/EncryptLevel.h"

namespace clientframework {

bool CPasswordRules::combinationRuleMet(const QString& password)
{
    int digits = 0, upper = 0, lower = 0;
    for (const QChar c : password) {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            ++digits;
        else if (u >= 'A' && u <= 'Z')
            ++upper;
        else if (u >= 'a' && u <= 'z')
            ++lower;
    }
    // Anything but ASCII digits and letters lands here, such as a space or an accented letter.
    const int other = password.size() - digits - upper - lower;
    // Each comparison adds 0 or 1: "abc123" gives 2 and passes, "abcdef" gives 1 and fails.
    return (digits > 0) + (upper > 0) + (lower > 0) + (other > 0) >= 2;
}

bool CPasswordRules::lengthRuleMet(const QString& password)
{
    return password.size() >= kMinLength;
}

bool CPasswordRules::userNameRuleMet(const QString& user, const QString& password)
{
    const std::string name = user.toUtf8().toStdString();
    const std::string reversed(name.rbegin(), name.rend());
    const std::string text = password.toUtf8().toStdString();
    return text != name && text != reversed;
}

int CPasswordRules::level(const QString& user, const QString& password)
{
    return Base::EncryptLevel::GetEnCryptLevel(user.toUtf8().toStdString(), password.toUtf8().toStdString());
}

const char* CPasswordRules::refusedMessageKey(const QString& user, const QString& password)
{
    // The name rule comes first, so a password breaking several rules gets the name message; the
    // other text is returned in all remaining cases without testing them.
    if (!userNameRuleMet(user, password))
        return QT_TRANSLATE_NOOP("clientframework::CModifyPasswordDlg",
                                 "ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed");
    return QT_TRANSLATE_NOOP("clientframework::CModifyPasswordDlg",
                             "8To16DigitsTheCombinationShouldContainAtLeastTwoOfTheFollowingTypesNumbersUpperCase"
                             "LettersLowerCaseLettersSpecialCharactersAndSpace");
}

QString CPasswordRules::digest(const QString& password)
{
    return QString::fromStdString(Base::Encrypt::Sha256AndBase64(password.toUtf8().toStdString(), kDigestRounds));
}

} // namespace clientframework
