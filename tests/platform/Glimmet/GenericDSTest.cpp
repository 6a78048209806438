/*
 * Tests the XML document wrapper, the lookup of files beside the program and the two singleton
 * helpers. Lookups and SetText() are static and work on element handles, while loading, creating,
 * setting attributes and writing go through the document object. The round-trip tests read the
 * written text into a second document, so that nothing held in the first can hide a loss. The
 * tests on Counted share its one static instance, so each must end with none alive.
 */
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
    // The root has three direct children, A, B and A; the C inside B does not count. Only the
    // first A has a Value, so finding "x" below also shows that GetChild() takes the first match.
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
    // Each text lacks a complete root element: nothing at all, an unclosed tag, bare text, a
    // declaration alone and tags that do not match.
    for (const char* bad : {"", "<R>", "text", "<?xml version=\"1.0\"?>", "<a></b>"})
        EXPECT_FALSE(doc.LoadFromText(bad)) << bad;
    // A failed load keeps the document it had.
    EXPECT_EQ(doc.GetRoot().tagName(), QStringLiteral("R"));
    EXPECT_FALSE(doc.Load("/nonexistent/file.xml"));
}

TEST(GenericDS, SaveRoundTripsTextsAndReplacesTheFileWhole)
{
    const char* tmp = std::getenv("ATELON_TEST_TMP");
    // QTemporaryDir does not create missing parent folders, so the base folder has to exist before
    // the template is used.
    QDir().mkpath(tmp ? tmp : "/tmp");
    QTemporaryDir dir(QString::fromLocal8Bit(tmp ? tmp : "/tmp") + "/genericds-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.path() + "/doc.xml";

    CGenericDS doc;
    ASSERT_TRUE(doc.LoadFromText("<Root V=\"1\"/>"));
    QDomElement e = doc.CreateElement(doc.GetRoot(), "Name");
    ASSERT_FALSE(e.isNull());
    // A space is not allowed in an XML name, so the call answers with a null element.
    EXPECT_TRUE(doc.CreateElement(doc.GetRoot(), "bad name").isNull());
    // The text mixes characters that mean something in XML with a letter outside ASCII, so both
    // escaping and encoding must survive the file.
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

// The DOM keeps attributes in a hash; the text must not follow it.
TEST(GenericDS, TheTextKeepsTheAttributesInTheirOrder)
{
    struct Case {
        const char* name;
        const char* loaded; // null: a new document
        const char* expected;
    };
    // The expected tags end in a plain ">" because the root gets a child before the text is
    // written. Attributes that were read come first, and those set later follow in the order of
    // the calls.
    const Case cases[] = {
        {"set in order", nullptr, "<R z=\"1\" a=\"2\" m=\"3\" b=\"4\" y=\"5\" c=\"6\" x=\"7\" d=\"8\">"},
        {"read, then set", "<R q=\"0\" e=\"9\"/>",
         "<R q=\"0\" e=\"9\" z=\"1\" a=\"2\" m=\"3\" b=\"4\" y=\"5\" c=\"6\" x=\"7\" d=\"8\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGenericDS doc;
        // The comma expression loads the text and then yields the root. The load's own result is
        // dropped, but a failed load leaves a null root, which the next line catches.
        QDomElement root = c.loaded ? (doc.LoadFromText(c.loaded), doc.GetRoot()) : doc.CreateASRoot("R");
        ASSERT_FALSE(root.isNull());
        // The order is not alphabetical, and with eight names a hash would hardly give it by
        // chance. The values count from 1, so z gets 1 and d gets 8.
        const char* names[] = {"z", "a", "m", "b", "y", "c", "x", "d"};
        for (int i = 0; i < 8; ++i)
            ASSERT_TRUE(doc.SetAttribute(root, names[i], QString::number(i + 1)));
        // Setting one again keeps its place.
        ASSERT_TRUE(doc.SetAttribute(root, "a", "2"));
        // The order is kept for each element separately; "second" is set before "first" so that
        // sorting by name would show.
        QDomElement child = doc.CreateChild(root, "C");
        ASSERT_TRUE(doc.SetAttribute(child, "second", "s"));
        ASSERT_TRUE(doc.SetAttribute(child, "first", "f"));
        const QByteArray text = doc.ToText();
        EXPECT_TRUE(text.contains(c.expected)) << text.constData();
        EXPECT_TRUE(text.contains("<C second=\"s\" first=\"f\"/>")) << text.constData();
        // The text reads back the same and is written the same again.
        CGenericDS again;
        ASSERT_TRUE(again.LoadFromText(text));
        EXPECT_EQ(again.ToText(), text);
    }
}

TEST(GenericDS, TheTextKeepsCommentsInstructionsAndMixedContent)
{
    const QByteArray source = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<Setup Version=\"2.0\"><!-- note --><A><Value>x &amp; y</Value></A>"
                              "<B><![CDATA[<raw>]]></B><?pi data?></Setup>";
    CGenericDS doc;
    ASSERT_TRUE(doc.LoadFromText(source));
    const QByteArray text = doc.ToText();
    EXPECT_TRUE(text.startsWith("<?xml version=")) << text.constData();
    for (const char* part : {"<!-- note -->", "<Value>x &amp; y</Value>", "<![CDATA[<raw>]]>", "<?pi data?>"})
        EXPECT_TRUE(text.contains(part)) << part << "\n" << text.constData();
    // Both texts go through Qt's own parser and writer, so differences in layout between the
    // source and ToText() drop out and the content is compared. No element has more than one
    // attribute, so the DOM's hash order cannot make the two strings differ.
    QDomDocument reference;
    ASSERT_TRUE(reference.setContent(source));
    QDomDocument written;
    ASSERT_TRUE(written.setContent(text));
    EXPECT_EQ(written.toString(), reference.toString());
}

TEST(TargetPath, RelativePathsGoBesideTheProgram)
{
    const QString path = Glimmet::GetTargetPathFile("maintain/Setup.xml");
    EXPECT_TRUE(path.endsWith("/maintain/Setup.xml"));
    // sizeof counts the closing null as well, 19 for these 18 characters, so the + 1 makes left()
    // cut exactly the relative part and keep the slash. The test's own program must then lie in
    // that folder under this name.
    EXPECT_TRUE(QFile::exists(path.left(path.size() - int(sizeof("maintain/Setup.xml")) + 1) +
                              "test_Glimmet_GenericDSTest"));
    EXPECT_EQ(Glimmet::GetTargetPathFile("/abs/x"), QStringLiteral("/abs/x"));
    EXPECT_EQ(Glimmet::ConvertFromUnicode("plain"), QByteArray("plain"));
}

// The class passes itself to the base template, which gives it an instance pointer of its own. The
// value shows which creation an instance came from.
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
    // A plain delete must also clear the registered pointer, or Instance() would hand out a dead
    // object.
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

// Unlike with Counted, no create call comes first; repeated calls must give the same pointer.
TEST(UiSingleton, OneInstanceForEveryCaller)
{
    EXPECT_EQ(OneUi::getInstance(), OneUi::getInstance());
}

} // namespace
