/*
 * Tests the key file and the sealing of device passwords with it. Open makes the file or reads the
 * one that is there; Seal then gives a sealed text and its IV, and both are needed to open it
 * again. Files of the wrong length and paths in a missing folder must leave the object closed.
 */
#include <sys/stat.h>

#include <fstream>
#include <string>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Caddon/DeviceSecrets.h"

using caddon::CDeviceSecrets;

namespace {

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DeviceSecretsTest, KeyFileIsMadeOnceAndPrivate)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(CDeviceSecrets::FileName()).toStdString();
    CDeviceSecrets first;
    ASSERT_TRUE(first.Open(path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The same 16 bytes are expected after a second Open, which is what lets passwords sealed
    // earlier be read after a restart.
    EXPECT_EQ(st.st_size, 16);

    std::string sealed;
    std::string iv;
    ASSERT_TRUE(first.Seal("Atelon12345", sealed, iv));
    EXPECT_EQ(iv.size(), 16u);
    EXPECT_EQ(sealed.find("Atelon12345"), std::string::npos);
    // A second seal of the same password differs: each has its own IV.
    std::string again;
    std::string otherIv;
    ASSERT_TRUE(first.Seal("Atelon12345", again, otherIv));
    EXPECT_NE(iv, otherIv);
    EXPECT_NE(sealed, again);

    // A later start reads the same key and opens what the first sealed.
    const std::string key = Bytes(path);
    CDeviceSecrets second;
    ASSERT_TRUE(second.Open(path));
    EXPECT_EQ(Bytes(path), key);
    std::string plain;
    // This overload of Open unseals a text; the one with a single path loads the key.
    ASSERT_TRUE(second.Open(sealed, iv, plain));
    EXPECT_EQ(plain, "Atelon12345");
    // The wrong IV or a cut text does not give the password back.
    EXPECT_FALSE(second.Open(sealed.substr(0, sealed.size() / 2), iv, plain) && plain == "Atelon12345");
    // Two outcomes pass here: Open may report failure, or succeed with some other text. Only
    // getting the password back fails.
    EXPECT_FALSE(second.Open(sealed, otherIv, plain) && plain == "Atelon12345");
}

TEST(DeviceSecretsTest, DamagedOrUnreadableKeysAreRefused)
{
    QTemporaryDir dir;
    const std::string shortKey = dir.filePath("short.bin").toStdString();
    std::ofstream(shortKey, std::ios::binary) << "0123456789";
    const std::string longKey = dir.filePath("long.bin").toStdString();
    std::ofstream(longKey, std::ios::binary) << "0123456789abcdef!";
    const std::string missingFolder = dir.filePath("none/key.bin").toStdString();
    // The three paths give a key of 10 bytes, a key of 17 bytes, and a folder that does not exist,
    // so no file can be made there.
    for (const std::string& path : {shortKey, longKey, missingFolder}) {
        SCOPED_TRACE(path);
        CDeviceSecrets secrets;
        EXPECT_FALSE(secrets.Open(path));
        EXPECT_FALSE(secrets.IsOpen());
        std::string sealed;
        std::string iv;
        EXPECT_FALSE(secrets.Seal("x", sealed, iv));
        EXPECT_TRUE(sealed.empty());
    }
}

} // namespace
