/*
 * Checks a machine signature that is computed from an identity file. The fixture writes such a
 * file into a temporary folder and points the library at it, then sign calls HD_Obeltine and
 * returns the text it produced. The path is process-wide, so TearDown sets it back to empty.
 */
#include <cstring>
#include <fstream>
#include <string>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Obeltine/Obeltine.h"

namespace {

struct Identity {
    const char* name;
    const char* content; // nullptr: no file
    bool ok;
};

class ObeltineTest : public ::testing::Test {
protected:
    void TearDown() override { HD_SetMachineIdPathForTesting(""); }
    std::string write(const char* content)
    {
        const std::string path = dir.filePath("machine-id").toStdString();
        // Removing the old file first makes null content mean a missing file, even when an earlier
        // case of the same test wrote one.
        std::remove(path.c_str());
        if (content) {
            std::ofstream(path, std::ios::binary) << content;
        }
        HD_SetMachineIdPathForTesting(path);
        return path;
    }
    std::string sign(int* rc = nullptr)
    {
        char buffer[HD_OBELTINE_SIZE];
        // The filler shows that the function ends its text itself: without a zero byte the
        // returned string would run to the full buffer size and match neither the digest nor "".
        std::memset(buffer, 'x', sizeof(buffer));
        const int r = HD_Obeltine(buffer, sizeof(buffer));
        if (rc) {
            *rc = r;
        }
        return std::string(buffer, strnlen(buffer, sizeof(buffer)));
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ObeltineTest, SignatureIsTheHexDigestOfTheIdentityOrNothing)
{
    const Identity cases[] = {
        {"plain", "3d1219c7c4c5404aaa1f6d2a48adfda4\n", true},
        {"no newline", "3d1219c7c4c5404aaa1f6d2a48adfda4", true},
        {"missing file", nullptr, false},
        {"empty file", "", false},
        {"blank file", " \n\t\n", false},
    };
    for (const Identity& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.content);
        int rc = 0;
        const std::string s = sign(&rc);
        if (c.ok) {
            EXPECT_EQ(rc, 0);
            // SHA-256 of "3d1219c7c4c5404aaa1f6d2a48adfda4": the line break is not part of the identity.
            EXPECT_EQ(s, "0035969ec53f6e7f0fb40f08cc9ed4783aa99c2000cf1ebe4187c10dd0d8370f");
        } else {
            EXPECT_NE(rc, 0);
            EXPECT_EQ(s, "");
        }
    }
    write("3d1219c7c4c5404aaa1f6d2a48adfda4\n");
    const std::string a = sign();
    write("3d1219c7c4c5404aaa1f6d2a48adfda4");
    EXPECT_EQ(sign(), a); // stable, white space aside
    write("3d1219c7c4c5404aaa1f6d2a48adfda5");
    // One changed last digit, 4 to 5, must give another signature.
    EXPECT_NE(sign(), a); // another machine
}

TEST_F(ObeltineTest, SmallOrMissingBufferFails)
{
    write("abc");
    // One byte too short: the call must fail and leave an empty string, not a cut-off digest.
    char small[HD_OBELTINE_SIZE - 1];
    std::memset(small, 'x', sizeof(small));
    EXPECT_NE(HD_Obeltine(small, sizeof(small)), 0);
    EXPECT_EQ(small[0], '\0');
    EXPECT_NE(HD_Obeltine(nullptr, HD_OBELTINE_SIZE), 0);
    // With size 0 there is no room even for a terminator, so the byte must stay untouched.
    char one = 'x';
    EXPECT_NE(HD_Obeltine(&one, 0), 0);
    EXPECT_EQ(one, 'x');
}
