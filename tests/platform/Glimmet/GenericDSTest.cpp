#include <gtest/gtest.h>

#include <cstdlib>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "platform/Glimmet/GenericDS.h"
#include "platform/Glimmet/ObjectSingleton.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/UiSingleton.h"

using Glimmet::CGenericDS;

namespace {

TEST(GenericDS, LooksUpChildrenAttributesAndValues)
{
    CGenericDS doc;
    ASSERT_TRUE(doc.LoadFromText("<Root Version=\"3\"><A><Value>x</Value></A><B><C/></B><A>second</A></Root>"));
    const QDomElement root = doc.GetRoot();
    EXPECT_EQ(CGenericDS::GetChildren(root).size(), 3);
    EXPECT_EQ(CGenericDS::GetAttribute(root, "Version", "d"), QStringLiteral("3"));
    EXPECT_EQ(CGenericDS::GetAttribute(root, "Missing", "d"), QStringLiteral("d"));
    // A missing child is an element with an empty name.
    EXPECT_TRUE(CGenericDS::GetChild(root, "Nope").tagName().isEmpty());
    QString value;
    EXPECT_TRUE(CGenericDS::GetValue(CGenericDS::GetChild(CGenericDS::GetChild(root, "A"), "Value"), value));
    EXPECT_EQ(value, QStringLiteral("x"));
    // A grouping element or a missing one has no value.
    EXPECT_FALSE(CGenericDS::GetValue(CGenericDS::GetChild(root, "B"), value));
    EXPECT_FALSE(CGenericDS::GetValue(CGenericDS::GetChild(root, "Nope"), value));
    EXPECT_FALSE(CGenericDS::SetText(CGenericDS::GetChild(root, "Nope"), "t"));
}

TEST(GenericDS, RefusesWhatIsNotADocument)
{
    CGenericDS doc;
    ASSERT_TRUE(doc.LoadFromText("<R/>"));
    for (const char* bad : {"", "<R>", "text", "<?xml version=\"1.0\"?>", "<a></b>"})
        EXPECT_FALSE(doc.LoadFromText(bad)) << bad;
    // A failed load keeps the document it had.
    EXPECT_EQ(doc.GetRoot().tagName(), QStringLiteral("R"));
    EXPECT_FALSE(doc.Load("/nonexistent/file.xml"));
}

TEST(GenericDS, SaveRoundTripsTextsAndReplacesTheFileWhole)
{
    const char* tmp = std::getenv("ATELON_TEST_TMP");
    QDir().mkpath(tmp ? tmp : "/tmp");
    QTemporaryDir dir(QString::fromLocal8Bit(tmp ? tmp : "/tmp") + "/genericds-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/doc.xml";

    CGenericDS doc;
    ASSERT_TRUE(doc.LoadFromText("<Root V=\"1\"/>"));
    QDomElement e = doc.CreateElement(doc.GetRoot(), "Name");
    ASSERT_FALSE(e.isNull());
    EXPECT_TRUE(doc.CreateElement(doc.GetRoot(), "bad name").isNull());
    EXPECT_TRUE(CGenericDS::SetText(e, "a<b>&\"c\" ü"));
    ASSERT_TRUE(doc.Save(path));

    CGenericDS again;
    ASSERT_TRUE(again.Load(path));
    QString value;
    ASSERT_TRUE(CGenericDS::GetValue(CGenericDS::GetChild(again.GetRoot(), "Name"), value));
    EXPECT_EQ(value, QString::fromUtf8("a<b>&\"c\" ü"));
    EXPECT_EQ(CGenericDS::GetAttribute(again.GetRoot(), "V", ""), QStringLiteral("1"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"doc.xml"});
    // A folder that cannot be written fails.
    EXPECT_FALSE(doc.Save(dir.path() + "/missing/doc.xml"));
}

TEST(TargetPath, RelativePathsGoBesideTheProgram)
{
    const QString path = Glimmet::GetTargetPathFile("maintain/Setup.xml");
    EXPECT_TRUE(path.endsWith("/maintain/Setup.xml"));
    EXPECT_TRUE(QFile::exists(path.left(path.size() - int(sizeof("maintain/Setup.xml")) + 1) +
                              "test_Glimmet_GenericDSTest"));
    EXPECT_EQ(Glimmet::GetTargetPathFile("/abs/x"), QStringLiteral("/abs/x"));
    EXPECT_EQ(Glimmet::ConvertFromUnicode("plain"), QByteArray("plain"));
}

class Counted final : public Glimmet::CObjectSingleton<Counted> {
public:
    explicit Counted(int v) : value(v) {}
    int value;
};

TEST(ObjectSingleton, NullBeforeCreationAndAfterDestruction)
{
    EXPECT_EQ(Counted::Instance(), nullptr);
    Counted* made = Counted::CreateInstance(5);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Counted::Instance(), made);
    EXPECT_EQ(Counted::CreateInstance(6), made); // one at a time
    delete made;
    EXPECT_EQ(Counted::Instance(), nullptr);
}

TEST(ObjectSingleton, DeleteInstanceEndsTheLiveOneAndAllowsANewOne)
{
    Counted::DeleteInstance(); // nothing lives: no effect
    Counted::CreateInstance(1);
    Counted::DeleteInstance();
    EXPECT_EQ(Counted::Instance(), nullptr);
    Counted* again = Counted::CreateInstance(2);
    EXPECT_EQ(again->value, 2);
    Counted::DeleteInstance();
    EXPECT_EQ(Counted::Instance(), nullptr);
}

class OneUi final : public Glimmet::CUiSingleton<OneUi> {};

TEST(UiSingleton, OneInstanceForEveryCaller)
{
    EXPECT_EQ(OneUi::getInstance(), OneUi::getInstance());
}

} // namespace
