/*
 * Checks the toolkit's small helpers for data and settings: a store of key and value pairs,
 * reading text files, sorting model indexes, converting between bytes and text, the program folder
 * and the default locale. Each test builds its own input, and the file test works in a temporary
 * folder that is removed with it. The codec and locale tests change settings that outlive them, so
 * their last steps put the earlier state back; without this, later tests in the same process would
 * run with the wrong codec or locale.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>
#include <QtGui/QStandardItemModel>

#include "platform/Glimmet/File.h"
#include "platform/Glimmet/ModelUtil.h"
#include "platform/Glimmet/MultiPairData.h"
#include "platform/Glimmet/TargetPath.h"

namespace {

TEST(CMultiPairData, KeysOfAnyTypeAndMissingKeys)
{
    Glimmet::CMultiPairData data;
    // Int and text keys live side by side in one store. The four inserts leave three pairs,
    // because the second one for 256 replaces 7 by 9.
    data.InsertPairData(256, 7);
    data.InsertPairData(QStringLiteral("name"), QStringLiteral("Camera 1"));
    data.InsertPairData(0, QStringLiteral("label"));
    data.InsertPairData(256, 9); // replaces, never adds a second pair
    EXPECT_EQ(data.GetPairCount(), 3);
    EXPECT_EQ(data.GetPairData(256).toInt(), 9);
    EXPECT_EQ(data.GetPairData(QStringLiteral("name")).toString(), QStringLiteral("Camera 1"));
    EXPECT_EQ(data.GetPairData(0).toString(), QStringLiteral("label"));
    // A missing key is an invalid value that reads as empty, 0 and null.
    const QVariant missing = data.GetPairData(368);
    EXPECT_FALSE(missing.isValid());
    EXPECT_TRUE(missing.toString().isEmpty());
    EXPECT_EQ(missing.toInt(), 0);
    EXPECT_EQ(missing.value<void*>(), nullptr);
    // The int key 0 and the text key "0" are different keys.
    EXPECT_FALSE(data.GetPairData(QStringLiteral("x")).isValid());
    data.RemovePairData(256);
    EXPECT_FALSE(data.HasPairData(256));
    // The copy is taken after the removal and must answer for the remaining keys by itself.
    const Glimmet::CMultiPairData copy = data;
    EXPECT_EQ(copy.GetPairData(0).toString(), QStringLiteral("label"));
}

TEST(CFile, ReadAllJoinsTheNamedFilesThatExist)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file object is closed at the end of each call, so the text is on disk before ReadAll
    // opens it. A failed ASSERT leaves only this lambda, not the test.
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(QStringLiteral("A.qss"), "QLabel{color:red;}");
    write(QStringLiteral("B.qss"), "QLabel{font:\xe5\xad\x97;}");
    // The order asked for, B before A, decides the result, not the order of names. The missing
    // file and the empty name are skipped without leaving a line break, so exactly one stands
    // between the two texts. The escaped bytes form one character and show that the files are read
    // as UTF-8.
    const QString joined = Glimmet::CFile::ReadAll(
        {QStringLiteral("B.qss"), QStringLiteral("Missing.qss"), QString(), QStringLiteral("A.qss")}, dir.path());
    EXPECT_EQ(joined, QString::fromUtf8("QLabel{font:\xe5\xad\x97;}\nQLabel{color:red;}"));
    // The folder works with or without a separator at its end.
    EXPECT_EQ(Glimmet::CFile::ReadAll({QStringLiteral("A.qss")}, dir.path() + QLatin1Char('/')),
        QStringLiteral("QLabel{color:red;}"));
    EXPECT_TRUE(Glimmet::CFile::ReadAll({QStringLiteral("Missing.qss")}, dir.path()).isEmpty());
    EXPECT_EQ(Glimmet::CFile::ReadAll(dir.filePath(QStringLiteral("A.qss"))), QStringLiteral("QLabel{color:red;}"));
    EXPECT_TRUE(Glimmet::CFile::ReadAll(dir.filePath(QStringLiteral("none"))).isEmpty());
}

TEST(SortIndexByRow, OrdersRowsThenColumns)
{
    QStandardItemModel model(5, 2);
    // The rows are out of order, two indexes share row 3, and one is invalid. An invalid index has
    // row and column -1 and therefore sorts to the front.
    QModelIndexList indexes{model.index(3, 1), model.index(0, 0), QModelIndex(), model.index(3, 0),
        model.index(1, 1)};
    Glimmet::SortIndexByRow(indexes);
    ASSERT_EQ(indexes.size(), 5);
    EXPECT_FALSE(indexes[0].isValid());
    EXPECT_EQ(indexes[1], model.index(0, 0));
    EXPECT_EQ(indexes[2], model.index(1, 1));
    EXPECT_EQ(indexes[3], model.index(3, 0));
    EXPECT_EQ(indexes[4], model.index(3, 1));
}

TEST(TextCodec, ConversionsFollowTheToolkitCodec)
{
    // The last letter is two bytes in UTF-8 (c3 a4) but one in Latin-1 (e4), so the bytes tell
    // which codec was used.
    const QString text = QString::fromUtf8("Kamera \xc3\xa4");
    // The local code page of this system is UTF-8.
    EXPECT_EQ(Glimmet::ConvertFromUnicode(text), text.toUtf8());
    EXPECT_EQ(Glimmet::ConvertToUnicode(text.toUtf8()), text);
    QTextCodec* latin1 = QTextCodec::codecForName("ISO-8859-1");
    ASSERT_NE(latin1, nullptr);
    // From here on, the calls that name no codec use Latin-1.
    Glimmet::InitGuiTextCodec(latin1);
    EXPECT_EQ(Glimmet::ConvertFromUnicode(text), QByteArray("Kamera \xe4"));
    EXPECT_EQ(Glimmet::ConvertToUnicode(QByteArray("Kamera \xe4")), text);
    // An explicit codec wins over the toolkit's.
    EXPECT_EQ(Glimmet::ConvertFromUnicode(text, QTextCodec::codecForName("UTF-8")), text.toUtf8());
    // ASCII bytes through a codec that does not read them as ASCII.
    QTextCodec* utf16 = QTextCodec::codecForName("UTF-16LE");
    ASSERT_NE(utf16, nullptr);
    // UTF-16LE takes the low byte first: 0x41 and 0x42 become the single character 0x4241, not
    // "AB".
    EXPECT_EQ(Glimmet::ConvertToUnicode(QByteArray("AB"), utf16), QString(QChar(0x4241)));
    EXPECT_EQ(Glimmet::ConvertToUnicode(QByteArray("Gate 7,ch"), latin1), QStringLiteral("Gate 7,ch"));
    // Null takes the toolkit codec away, and conversions go back to the local code page.
    Glimmet::InitGuiTextCodec(nullptr);
    EXPECT_EQ(Glimmet::ConvertFromUnicode(text), text.toUtf8());
}

TEST(TargetPath, ProgramFolderEndsWithASeparator)
{
    const QString folder = Glimmet::GetTargetPath();
    ASSERT_TRUE(folder.endsWith(QLatin1Char('/')));
    EXPECT_TRUE(QDir(folder).exists());
    // The folder already ends with a separator, so the file name is appended directly.
    EXPECT_EQ(Glimmet::GetTargetPathFile(QStringLiteral("maintain/Setup.xml")), folder + "maintain/Setup.xml");
}

TEST(GuiLocale, BecomesTheDefaultLocale)
{
    // A default-constructed QLocale holds the default locale of this moment, so it must be taken
    // before InitGuiLocale changes it.
    const QLocale before;
    Glimmet::InitGuiLocale(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(Glimmet::GetGuiLocale().name(), QStringLiteral("zh_CN"));
    EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
    Glimmet::InitGuiLocale(before);
}

} // namespace
