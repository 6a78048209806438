/*
 * Checks the static functions of CPasswordRules with a table of passwords, a generated sweep over
 * character kinds and lengths, and fixed answers for the refusal key and the digest. The tests
 * share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "src/Calvia/FW/login/PasswordRules.h"

using clientframework::CPasswordRules;

namespace {

// One table: the strength level and the three rule rows of the tip for
// (user, password).
TEST(PasswordRulesTest, LevelsAndRuleRows)
{
    // The level is stricter than the three rows of the tip: with 17 characters all three are met,
    // yet the level is 0. Two kinds give 1 at eight characters and 2 at twelve.
    struct Case {
        const char* name;
        QString user;
        QString password;
        int level;
        bool combination, length, userName;
    } cases[] = {
        {"eight lower-case letters: one kind", "admin", "abcdefgh", 0, false, true, true},
        {"seven letters and a digit", "admin", "abcdefg1", 1, true, true, true},
        {"seven characters", "admin", "abcde1X", 0, true, false, true},
        {"17 characters", "admin", "abcdefghijklmnop1", 0, true, true, true},
        {"16 characters, two kinds", "admin", "abcdefghijklmno1", 2, true, true, true},
        {"the user name", "admin1234", "admin1234", 0, true, true, false},
        {"the user name reversed", "admin1234", "4321nimda", 0, true, true, false},
        {"one letter in the other case", "admin1234", "Admin1234", 2, true, true, true},
        {"reversed, one letter in the other case", "admin1234", "4321nimdA", 2, true, true, true},
        {"letters, a space and digits: three kinds", "admin", "abc def 12", 2, true, true, true},
        {"three kinds, long", "admin", "abc def 1234", 3, true, true, true},
        {"four kinds", "admin", "aB1 cdef", 3, true, true, true},
        {"two kinds, long", "admin", "abcdefghij12", 2, true, true, true},
        {"a CJK password", "admin",
            QString::fromUtf8("\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81") + "abc12", 2, true, true, true},
        {"CJK counted in code points, not bytes", "admin",
            QString::fromUtf8("\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86"
                              "\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81"
                              "\xe5\xaf\x86")
                + "1",
            2, true, true, true},
        {"empty", "admin", "", 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CPasswordRules::level(c.user, c.password), c.level);
        EXPECT_EQ(CPasswordRules::combinationRuleMet(c.password), c.combination);
        EXPECT_EQ(CPasswordRules::lengthRuleMet(c.password), c.length);
        EXPECT_EQ(CPasswordRules::userNameRuleMet(c.user, c.password), c.userName);
    }
}

// More kinds or more length never lower the level.
TEST(PasswordRulesTest, LevelNeverDropsWithMoreKindsOrLength)
{
    const QString kinds[] = {"a", "A", "1", "#"};
    // Each mask picks a subset of the four kinds. It starts at 1 because mask 0 would never add a
    // character and the inner loop would not end.
    for (int mask = 1; mask < 16; ++mask) {
        // Stops at 15 because one more character is added below: 16 is still accepted, while 17
        // would drop the level to 0.
        for (int length = 8; length < 16; ++length) {
            QString password;
            // The loop runs on the password's size and not on i, so skipped kinds do not shorten
            // it. Mask 5 with length 8 gives "a1a1a1a1".
            for (int i = 0; password.size() < length; ++i)
                if (mask & (1 << (i % 4)))
                    password += kinds[i % 4];
            const int level = CPasswordRules::level("user", password);
            // Depending on the mask, the added character brings a new kind or only more length.
            EXPECT_LE(level, CPasswordRules::level("user", password + kinds[0])) << password.toStdString();
            EXPECT_LE(level, CPasswordRules::level("user", password + kinds[2])) << password.toStdString();
            EXPECT_LE(level, CPasswordRules::level("user", password + "#")) << password.toStdString();
        }
    }
}

TEST(PasswordRulesTest, RefusedMessageNamesTheUserNameRuleOnlyWhenItIsBroken)
{
    // Nine characters of two kinds, so only the user name rule is broken. The second password
    // breaks the combination rule and gets the general message.
    EXPECT_STREQ(CPasswordRules::refusedMessageKey("admin1234", "4321nimda"),
        "ThePasswordCannotBeTheSameAsTheUserNameOrBeTheUserNameReversed");
    EXPECT_STREQ(CPasswordRules::refusedMessageKey("admin", "abcdefgh"),
        "8To16DigitsTheCombinationShouldContainAtLeastTwoOfTheFollowingTypesNumbersUpperCaseLettersLowerCaseLetters"
        "SpecialCharactersAndSpace");
}

TEST(PasswordRulesTest, DigestKnownAnswer)
{
    // Pins the exact output, since digests that are already stored stop matching if the
    // calculation changes.
    EXPECT_EQ(CPasswordRules::digest("Admin123"), QStringLiteral("CBVqooFVcP+/pL5G26kZVdWI7y3AHyJSYBS46J3TzIo="));
    // Exactly as typed: no trimming.
    EXPECT_NE(CPasswordRules::digest(" Admin123"), CPasswordRules::digest("Admin123"));
    // A single non-ASCII character gives 44 characters, as long as the known answer above.
    EXPECT_EQ(CPasswordRules::digest(QString::fromUtf8("\xe5\xaf\x86")).size(), 44);
}

} // namespace
