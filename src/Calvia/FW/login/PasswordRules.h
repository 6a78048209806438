#pragma once

// The password rules every password entry of the client shows, and the
// digest that stands in for a password wherever one is sent or compared.

#include <QtCore/QString>

namespace clientframework {

class CPasswordRules final {
public:
    // Row 1: at least two of the kinds digits, upper-case, lower-case and
    // other characters (counted over UTF-16 units).
    static bool combinationRuleMet(const QString& password);
    // Row 2: at least 8 characters (the upper bound is the level's).
    static bool lengthRuleMet(const QString& password);
    // Row 3: the password differs from the user name and from the user
    // name's UTF-8 bytes reversed (exact comparison).
    static bool userNameRuleMet(const QString& user, const QString& password);

    // 0 refused to 3 strong (Base::EncryptLevel over the UTF-8 texts).
    static int level(const QString& user, const QString& password);

    // The translation key shown when a chosen password is refused.
    static const char* refusedMessageKey(const QString& user, const QString& password);

    // Base64 of the 100-fold SHA-256 of the password's UTF-8 bytes, exactly
    // as typed.
    static QString digest(const QString& password);

    static constexpr int kDigestRounds = 100;
    static constexpr int kMinLength = 8;
};

} // namespace clientframework
