/*
 * Checks the address parsers, the padded address form and the two input validators, mostly with
 * tables whose loops print the failing row. The parsers answer yes or no and write their output
 * only on success. The validators answer with QValidator's states: Invalid keeps a text from being
 * typed at all, while Intermediate lets it stand as something that may still become right.
 */
#include <gtest/gtest.h>

#include <QtCore/QString>

#include "platform/Glimmet/IntValidator.h"
#include "platform/Glimmet/Ip4.h"
#include "platform/Glimmet/RegExpValidator.h"

namespace {

struct Ip4Case {
    const char* name;
    const char* text;
    bool ok;
    quint32 address;
};

TEST(ParseIp4, AcceptsOnlyFourDecimalPartsUpTo255)
{
    // Leading zeros are read as decimal: "001.010" ends in 1 and 10, bytes 01 and 0A, where an
    // octal reading would make the last part 8. The rows with signs, blanks and a full-width digit
    // matter because a general number conversion may accept some of them.
    const Ip4Case cases[] = {
        {"loopback", "127.0.0.1", true, 0x7F000001u},
        {"zeros", "0.0.0.0", true, 0u},
        {"top", "255.255.255.255", true, 0xFFFFFFFFu},
        {"leading zero kept in three digits", "192.168.001.010", true, 0xC0A8010Au},
        {"part above 255", "192.168.0.256", false, 0},
        {"four digits", "192.168.0.0001", false, 0},
        {"three parts", "192.168.0", false, 0},
        {"five parts", "1.2.3.4.5", false, 0},
        {"empty part", "1..3.4", false, 0},
        {"trailing dot", "1.2.3.4.", false, 0},
        {"leading blank", " 1.2.3.4", false, 0},
        {"inner blank", "1.2. 3.4", false, 0},
        {"plus sign", "+1.2.3.4", false, 0},
        {"minus sign", "1.-2.3.4", false, 0},
        {"host name", "localhost", false, 0},
        {"empty", "", false, 0},
        {"full-width digit", "\xef\xbc\x91.2.3.4", false, 0},
    };
    for (const Ip4Case& c : cases) {
        // A start value that no row expects, so a parser that clears or half fills its output on
        // failure is caught.
        quint32 address = 0xDEADBEEFu;
        EXPECT_EQ(Glimmet::ParseIp4(QString::fromUtf8(c.text), &address), c.ok) << c.name;
        EXPECT_EQ(address, c.ok ? c.address : 0xDEADBEEFu) << c.name << ": a failure leaves the output alone";
    }
    EXPECT_TRUE(Glimmet::ParseIp4(QStringLiteral("10.0.0.1"))) << "the output is optional";
}

// A leading zero is ambiguous, since some programs read 010 as octal 8. The strict form therefore
// refuses it, while a part that is just "0" stays valid.
TEST(ParseIp4Strict, RefusesALeadingZeroInAnyPartAndOtherwiseFollowsParseIp4)
{
    const Ip4Case cases[] = {
        {"plain", "192.168.1.10", true, 0xC0A8010Au},
        {"single zero parts", "10.0.0.0", true, 0x0A000000u},
        {"zeros", "0.0.0.0", true, 0u},
        {"two-digit leading zero last", "192.168.1.010", false, 0},
        {"leading zero first", "01.2.3.4", false, 0},
        {"leading zero inner", "1.02.3.4", false, 0},
        {"double zero", "1.2.00.4", false, 0},
        {"zero then dot is a part", "1.2.3.0", true, 0x01020300u},
        {"part above 255", "192.168.0.256", false, 0},
        {"three parts", "1.2.3", false, 0},
        {"host name", "camera.local", false, 0},
    };
    for (const Ip4Case& c : cases) {
        quint32 address = 0xDEADBEEFu;
        EXPECT_EQ(Glimmet::ParseIp4Strict(QString::fromUtf8(c.text), &address), c.ok) << c.name;
        EXPECT_EQ(address, c.ok ? c.address : 0xDEADBEEFu) << c.name << ": a failure leaves the output alone";
    }
}

// For checks that only answer yes or no; the text itself serves as the name in a failure message.
struct CheckCase {
    const char* text;
    bool ok;
};

// The address checks of the network-parameter form, one table each.
TEST(AddressChecks, Ip4WithAHostIpv6AndContiguousMasks)
{
    const CheckCase ip4Detach0[] = {
        {"192.168.1.64", true},
        {"0.0.0.1", true},
        {"0.0.0.0", false},
        {"192.168.1", false},
        {"192.168.1.256", false},
        {"::1", false},
        {"", false},
    };
    for (const CheckCase& c : ip4Detach0)
        EXPECT_EQ(Glimmet::ParseIp4Detach0(QString::fromUtf8(c.text)), c.ok) << "ParseIp4Detach0 " << c.text;

    // "::" stands for a run of zero groups and may appear once, because with two of them the
    // length of each run would be open. An IPv4 tail is accepted after a prefix but not alone, and
    // zone names, brackets and blanks are refused.
    const CheckCase ipv6[] = {
        {"::", true},
        {"::1", true},
        {"fe80::1", true},
        {"2001:DB8:0:0:8:800:200C:417A", true},
        {"0:0:0:0:0:0:0:0", true},
        {"::ffff:192.168.1.1", true},
        {"1:2:3:4:5:6:7:8:9", false},
        {"1::2::3", false},
        {"12345::1", false},
        {"fe80::g", false},
        {"fe80::1%eth0", false},
        {"[::1]", false},
        {" ::1", false},
        {"::1 ", false},
        {"192.168.1.1", false},
        {":", false},
        {"", false},
    };
    for (const CheckCase& c : ipv6)
        EXPECT_EQ(Glimmet::ParseIpv6(QString::fromUtf8(c.text)), c.ok) << "ParseIpv6 " << c.text;

    const CheckCase masks[] = {
        {"255.255.255.0", true},
        {"255.255.255.252", true},
        {"255.255.255.254", true},
        {"128.0.0.0", true},
        {"255.0.255.0", false},
        {"255.255.255.1", false},
        {"0.255.255.255", false},
        {"0.0.0.0", false},
        {"255.255.255.255", false},
        {"255.255.256.0", false},
        {"255.255.255", false},
        {"", false},
    };
    for (const CheckCase& c : masks)
        EXPECT_EQ(Glimmet::IsNetMask(QString::fromUtf8(c.text)), c.ok) << "IsNetMask " << c.text;
}

TEST(IPToFullString, PadsEveryPartSoThatTextOrderIsAddressOrder)
{
    // IPv4 parts are padded to three digits; IPv6 is written out as eight groups of four
    // lower-case hex digits. Text that is no address gives an empty string.
    const struct {
        const char* text;
        const char* full;
    } cases[] = {
        {"10.0.0.2", "010.000.000.002"},
        {"192.168.1.64", "192.168.001.064"},
        {"::1", "0000:0000:0000:0000:0000:0000:0000:0001"},
        {"FE80::A", "fe80:0000:0000:0000:0000:0000:0000:000a"},
        {"host", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Glimmet::IPToFullString(QString::fromUtf8(c.text)), QString::fromUtf8(c.full)) << c.text;
    // As texts "10.0.0.10" < "10.0.0.9"; their full forms sort as numbers.
    EXPECT_LT(Glimmet::IPToFullString("10.0.0.9"), Glimmet::IPToFullString("10.0.0.10"));
    // As plain text "9" sorts after "10"; padded, "009" comes before "010".
    EXPECT_LT(Glimmet::IPToFullString("9.255.255.255"), Glimmet::IPToFullString("10.0.0.0"));
}

struct TextCase {
    const char* name;
    const char* text;
    QValidator::State state;
};

TEST(CRegExpValidator, Kind16TakesUserNamesPasswordsAndAddresses)
{
    // The argument is the greatest length, counted in code points and not in UTF-16 units, so a
    // QString longer than 16 units may still pass.
    Glimmet::CRegExpValidator validator(16);
    const TextCase cases[] = {
        {"16-character password", "Abcdefgh1234!@#$", QValidator::Acceptable},
        {"17 characters", "Abcdefgh1234!@#$x", QValidator::Invalid},
        {"percent sign", "a%b", QValidator::Invalid},
        {"dotted address", "192.168.0.1", QValidator::Acceptable},
        {"user name", "admin", QValidator::Acceptable},
        {"space and digits", "abc def 123", QValidator::Acceptable},
        {"CJK, 16 code points", "\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81"
                                "\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81"
                                "\xe5\xaf\x86\xe7\xa0\x81\xe5\xaf\x86\xe7\xa0\x81",
            QValidator::Acceptable},
        // Four characters outside the BMP are eight UTF-16 units but four code points.
        {"astral characters count once", "\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80"
                                         "abcdefghijkl",
            QValidator::Acceptable},
        {"empty", "", QValidator::Acceptable},
        {"tab", "a\tb", QValidator::Invalid},
        {"new line", "a\nb", QValidator::Invalid},
        {"delete", "a\x7f", QValidator::Invalid},
    };
    for (const TextCase& c : cases) {
        // validate() takes the text and the position by non-const reference, so each row needs
        // variables of its own.
        QString text = QString::fromUtf8(c.text);
        int pos = text.size();
        EXPECT_EQ(validator.validate(text, pos), c.state) << c.name;
    }
    // "ab" consists of letters the validator takes, so a refusal is due to the one character
    // added. The doubled backslash in the literal is a single one in the text.
    for (char refused : QByteArray("\\/:*?\"<>|'%")) {
        QString text = QStringLiteral("ab") + QLatin1Char(refused);
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos), QValidator::Invalid) << "refuses " << refused;
    }
}

TEST(CRegExpValidator, KindIsTheLengthLimit)
{
    Glimmet::CRegExpValidator validator(64);
    QString text(64, QLatin1Char('x'));
    int pos = 0;
    EXPECT_EQ(validator.validate(text, pos), QValidator::Acceptable);
    // The same text grows from 64 to 65 characters, so both sides of the limit are tested with
    // nothing else changed.
    text += QLatin1Char('x');
    EXPECT_EQ(validator.validate(text, pos), QValidator::Invalid);
}

TEST(CIntValidator, PortRangeTakesDigitsOnly)
{
    Glimmet::CIntValidator validator(1, 65535);
    // A number above the top is Invalid at once, since further digits only make it larger, while 0
    // and the empty text are Intermediate. The 30-digit row fits no built-in integer type, so an
    // overflow must end as Invalid and not wrap into the range.
    const TextCase cases[] = {
        {"lowest", "1", QValidator::Acceptable},
        {"highest", "65535", QValidator::Acceptable},
        {"default port", "8080", QValidator::Acceptable},
        {"above the range", "65536", QValidator::Invalid},
        {"far above", "999999", QValidator::Invalid},
        {"zero may still grow", "0", QValidator::Intermediate},
        {"empty", "", QValidator::Intermediate},
        {"plus sign", "+80", QValidator::Invalid},
        {"minus sign", "-1", QValidator::Invalid},
        {"blank", "80 ", QValidator::Invalid},
        {"group separator", "8,080", QValidator::Invalid},
        {"huge", "123456789012345678901234567890", QValidator::Invalid},
    };
    for (const TextCase& c : cases) {
        QString text = QString::fromUtf8(c.text);
        int pos = 0;
        EXPECT_EQ(validator.validate(text, pos), c.state) << c.name;
    }
}

} // namespace
