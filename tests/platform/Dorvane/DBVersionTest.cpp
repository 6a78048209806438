/*
 * Checks that version texts have one strict order. Chosen pairs fix which text is greater, and a
 * list compared with itself shows that the order has no ties and no cycles.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Dorvane/DBVersion.h"

using Dorvane::CDBVersion;

namespace {

struct Order {
    const char* lower;
    const char* greater;
};

class DBVersionOrder : public ::testing::TestWithParam<Order> {};

TEST_P(DBVersionOrder, GreaterIsGreaterAndNeverBothWays)
{
    const CDBVersion lower(GetParam().lower);
    const CDBVersion greater(GetParam().greater);
    EXPECT_TRUE(greater > lower);
    EXPECT_FALSE(lower > greater);
    EXPECT_FALSE(lower == greater);
}

// Numeric parts compare by value, so 9 is below 10; a word ranks below a number, and a missing
// part below a present one. 01 and 1 have the same value but are different texts, so one still has
// to be lower.
INSTANTIATE_TEST_SUITE_P(Pairs, DBVersionOrder,
    ::testing::Values(Order{"", "1.0.0"}, Order{"1.0.0", "1.0.1"}, Order{"1.9.0", "1.10.0"}, Order{"1.0", "1.0.0"},
                      Order{"1.beta", "1.2"}, Order{"1.alpha", "1.beta"}, Order{"01", "1"},
                      // Parts longer than any integer type.
                      Order{"99999999999999999999998", "99999999999999999999999"}));

TEST(DBVersion, EqualTextsAreEqualAndTheOrderIsTotal)
{
    EXPECT_FALSE(CDBVersion("2.1") > CDBVersion("2.1"));
    EXPECT_TRUE(CDBVersion("2.1") == CDBVersion("2.1"));
    // Holds empty parts, leading zeros and words, where a comparison by parts could easily tie.
    const std::vector<std::string> texts = {"", "1", "01", "1.0", "1.0.0", "1.a", "a", "1..2", ".", "2", "10", "1.2"};
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            const CDBVersion va(a), vb(b);
            // Exactly one of greater, lower, equal; equal only for equal texts.
            EXPECT_EQ((va > vb) + (vb > va) + (va == vb), 1) << a << " / " << b;
            EXPECT_EQ(va == vb, a == b) << a << " / " << b;
            for (const std::string& c : texts) {
                const CDBVersion vc(c);
                // Transitivity over every triple of the list; sorting by this operator depends on
                // it.
                if (va > vb && vb > vc) {
                    EXPECT_TRUE(va > vc) << a << " > " << b << " > " << c;
                }
            }
        }
    }
}

} // namespace
