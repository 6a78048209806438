/*
 * Checks the lookup of custom values by number against files written into a temporary folder. The
 * manager is a single shared instance, so each test points it at its own folder and TearDown
 * resets it. A value is read from the Custom section alone, and key 3 names a picture whose bytes
 * are returned.
 */
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/Dorvane/CustomConfigMgr.h"

using Dorvane::CCustomConfigMgr;

namespace {

// Replaces any earlier file. The QFile closes on return, so the bytes are on disk before the
// manager reads them.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

struct CustomConfigMgrTest : ::testing::Test {
    QTemporaryDir dir;
    CCustomConfigMgr& mgr = CCustomConfigMgr::Instance();
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    void SetUp() override { mgr.setFolderForTesting(folder()); }
    void TearDown() override { mgr.setFolderForTesting(QString()); }
};

TEST_F(CustomConfigMgrTest, WithoutTheFileEveryKeyIsNull)
{
    for (int key : {3, 5, 6, 7})
        EXPECT_TRUE(mgr.GetCustomValue(key).isNull()) << key;
}

TEST_F(CustomConfigMgrTest, ValuesOfTheCustomSection)
{
    // The length is given because the bytes include a zero, where a plain literal would end.
    const QByteArray logo("\x89PNG\r\n\x1a\n\0\1", 10);
    Write(folder() + "logo.png", logo);
    Write(folder() + "CustomConfig.ini",
        QStringLiteral("[Other]\n7=x\n[Custom]\n3=logo.png\n5=Version 2.0 \u7248\u672c\n6=1\n").toUtf8());

    const QVariant picture = mgr.GetCustomValue(CCustomConfigMgr::kAboutLogo);
    ASSERT_EQ(picture.type(), QVariant::ByteArray);
    EXPECT_EQ(picture.toByteArray(), logo);
    EXPECT_EQ(mgr.GetCustomValue(5).toString(), QStringLiteral("Version 2.0 \u7248\u672c"));
    EXPECT_EQ(mgr.GetCustomValue(6).toString(), QStringLiteral("1"));
    EXPECT_TRUE(mgr.GetCustomValue(7).isNull()) << "a key of another section";
    EXPECT_TRUE(mgr.GetCustomValue(4).isNull());
}

TEST_F(CustomConfigMgrTest, APictureThatDoesNotReadIsNull)
{
    Write(folder() + "CustomConfig.ini", "[Custom]\n3=missing.png\n");
    EXPECT_TRUE(mgr.GetCustomValue(3).isNull());
    // With an empty name the path would be the folder itself, which is no picture either.
    Write(folder() + "CustomConfig.ini", "[Custom]\n3=\n");
    EXPECT_TRUE(mgr.GetCustomValue(3).isNull());
}

} // namespace
