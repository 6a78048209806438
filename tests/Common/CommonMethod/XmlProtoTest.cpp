/*
 * Tests the XML document wrapper: reading by XPath, writing by simple slash paths, and copying,
 * clearing and merging whole documents. Reads accept full XPath and fall back to a default, while
 * writes accept names with an optional index and create missing nodes. Most write tests compare
 * the serialized body before and after, so a refused write must also leave the document as it was.
 */
#include <gtest/gtest.h>

#include "Common/CommonMethod/XmlProto.h"
#include "tests/Common/CommonMethod/LogCapture.h"

using proto::CXmlProto;

namespace {

std::string Body(const CXmlProto& xml)
{
    // Mode 1 leaves out the XML declaration. The text of a document that has a root ends with a
    // newline, which the expected strings include.
    return xml.get_str(1);
}

CXmlProto Parsed(const std::string& text)
{
    CXmlProto xml;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(xml.set_str(text)) << text;
    return xml;
}

} // namespace

TEST(XmlProtoRead, XPathGettersAndDefaults)
{
    const CXmlProto xml = Parsed(R"(<r v="7" e="">
        <item id="a">one<sub>x</sub>two</item>
        <item id="b"><![CDATA[c<d]]></item>
        <item id="c"/>
        <n>  42abc</n><letters>abc</letters><empty/>
    </r>)");

    EXPECT_EQ(xml.get_count("/r/item"), 3);
    EXPECT_EQ(xml.get_count("/r/nothing"), 0);
    // A malformed XPath counts as no match and raises no error to the caller.
    EXPECT_EQ(xml.get_count("not an (xpath"), 0);
    // Direct text only: the child element's text is not part of it.
    EXPECT_EQ(xml.get_value("/r/item[@id='a']", "d"), "onetwo");
    EXPECT_EQ(xml.get_value("/r/item[2]", "d"), "c<d");
    // An element without text gives the default, just as a missing one does.
    EXPECT_EQ(xml.get_value("/r/item[3]", "d"), "d");
    EXPECT_EQ(xml.get_value("/r/missing", "d"), "d");
    EXPECT_EQ(xml.get_value("//sub", ""), "x");

    // This index starts at 0 while XPath positions start at 1, so index 1 is the node that item[2]
    // names. Outside 0 to 2 the result is empty.
    EXPECT_EQ(xml.get_value_by_index("/r/item/@id", 1), "b");
    EXPECT_EQ(xml.get_value_by_index("/r/item", 3), "");
    EXPECT_EQ(xml.get_value_by_index("/r/item", -1), "");

    // Leading blanks are skipped and reading stops at the first letter, so "  42abc" gives 42.
    // Text without digits gives 0; the default is kept for absent text.
    EXPECT_EQ(xml.get_int("/r/n", 5), 42);
    EXPECT_EQ(xml.get_int("/r/letters", 5), 0);
    EXPECT_EQ(xml.get_int("/r/empty", 5), 5);
    EXPECT_EQ(xml.get_int("/r/missing", 5), 5);

    EXPECT_EQ(xml.get_attr("/r", "v", "d"), "7");
    // An attribute that is present but empty is returned as empty, whereas the integer getter
    // below uses the default for it.
    EXPECT_EQ(xml.get_attr("/r", "e", "d"), "");
    EXPECT_EQ(xml.get_attr("/r", "none", "d"), "d");
    EXPECT_EQ(xml.get_attr_int("/r", "v", 1), 7);
    EXPECT_EQ(xml.get_attr_int("/r", "e", 1), 1);
    ASSERT_NE(xml.get_node("/r/item[2]"), nullptr);
    EXPECT_EQ(xml.get_node("/r/x"), nullptr);
}

TEST(XmlProtoRead, NodeStringByChildCount)
{
    const CXmlProto xml = Parsed("<r><leaf>t<!--c-->u</leaf><one><c k=\"1\">v</c></one><two><a/><b/></two></r>");
    // Without child elements the direct text is returned, joined across the comment.
    EXPECT_EQ(xml.get_node_str("/r/leaf", 0), "tu");
    const std::string one = xml.get_node_str("/r/one", 1);
    EXPECT_EQ(one, "<c k=\"1\">v</c>\n");
    // With exactly one child element that child is written out, and mode 0 puts the declaration in
    // front. rfind from position 0 is a test for a prefix.
    EXPECT_EQ(xml.get_node_str("/r/one", 0).rfind("<?xml version=", 0), 0u);
    // Two child elements have no single root to write, so the result is empty, as for a missing
    // node.
    EXPECT_EQ(xml.get_node_str("/r/two", 0), "");
    EXPECT_EQ(xml.get_node_str("/r/none", 0), "");
}

// An index may be at most one above the number of such siblings. With one b, b[2] is appended and
// b[3] is refused; with no b, b[1] is created and b[2] is refused.
TEST(XmlProtoWrite, SlashPathsCreateOnlyWhatIsMissing)
{
    struct Case {
        const char* name;
        const char* start; // empty: empty document
        const char* path;
        bool ok;
        const char* after; // expected body; null: unchanged
    };
    // Repeated, leading and trailing slashes make no difference. The path must begin at the
    // document's existing root, and a document whose first node is a comment refuses the write.
    const Case cases[] = {
        {"new sibling at n+1", "<a><b/></a>", "/a/b[2]", true, "<a><b/><b>x</b></a>\n"},
        {"gap refused", "<a><b/></a>", "/a/b[3]", false, nullptr},
        {"other root refused", "<a/>", "/c/d", false, nullptr},
        {"empty document", "", "/DESetup/Segments/Segment1", true,
         "<DESetup><Segments><Segment1>x</Segment1></Segments></DESetup>\n"},
        {"existing indexed node", "<a><b/><b><c>old</c></b></a>", "a/b[2]/c", true,
         "<a><b/><b><c>x</c></b></a>\n"},
        {"missing parent chain", "<a/>", "//a//b/c/", true, "<a><b><c>x</c></b></a>\n"},
        {"missing node with index", "<a/>", "/a/b[2]/c", false, nullptr},
        {"explicit first index", "<a/>", "/a/b[1]", true, "<a><b>x</b></a>\n"},
        {"comment first", "<!--c--><a/>", "/a/b", false, nullptr},
        {"root alone", "", "/r", true, "<r>x</r>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CXmlProto xml;
        if (*c.start) {
            ASSERT_TRUE(xml.set_str(c.start));
        }
        // Taken before the write, so that a refusal can be checked for leaving no half-built
        // parents behind.
        const std::string before = Body(xml);
        EXPECT_EQ(xml.set_value(c.path, "x"), c.ok);
        EXPECT_EQ(Body(xml), c.after ? std::string(c.after) : before);
    }
}

TEST(XmlProtoWrite, MalformedSlashPathsLeaveTheDocument)
{
    for (const char* path : {"", "/", "//", "/a/b[0]", "/a/b[x]", "/a/[2]", "/a/b[]", "/a/b]", "/a[2]/b",
                             "/a/b[-1]", "/a/b c", "/a/1b"}) {
        SCOPED_TRACE(path);
        // A new document for each path keeps one wrong write from hiding in the next check.
        CXmlProto xml = Parsed("<a><b>keep</b></a>");
        EXPECT_FALSE(xml.set_value(path, "x"));
        EXPECT_FALSE(xml.set_int(path, 1));
        EXPECT_EQ(Body(xml), "<a><b>keep</b></a>\n");
    }
    CXmlProto xml = Parsed("<a><b/></a>");
    EXPECT_TRUE(xml.set_value("/a/b[2]tail", "y")); // text after "]" is ignored
    EXPECT_EQ(xml.get_value("/a/b[2]", ""), "y");
}

TEST(XmlProtoWrite, ValuesRoundTripAndReplaceContent)
{
    CXmlProto xml = Parsed("<a><b><c/><d/></b></a>");
    // The value is plain text, not markup. The five characters "&amp;" come back unchanged and are
    // therefore stored as "&amp;amp;".
    ASSERT_TRUE(xml.set_value("/a/b", "1 & 2 &amp; <3>"));
    EXPECT_EQ(xml.get_value("/a/b", ""), "1 & 2 &amp; <3>");
    // Setting a value removes the child elements c and d as well as old text.
    EXPECT_EQ(xml.get_count("/a/b/*"), 0);
    EXPECT_EQ(Body(xml), "<a><b>1 &amp; 2 &amp;amp; &lt;3&gt;</b></a>\n");

    ASSERT_TRUE(xml.set_value("/a/b", ""));
    EXPECT_EQ(Body(xml), "<a><b/></a>\n");
    ASSERT_TRUE(xml.set_int("/a/n", -15));
    EXPECT_EQ(xml.get_int("/a/n", 0), -15);

    // The written text parses again to the same values.
    CXmlProto again = Parsed(xml.get_str(0));
    EXPECT_EQ(again.get_int("/a/n", 0), -15);
}

TEST(XmlProtoWrite, AttributesAndChildren)
{
    CXmlProto xml;
    EXPECT_FALSE(xml.set_attr("/a", "k", "v"));
    // On an empty document the new node becomes the root, whatever the path says.
    EXPECT_TRUE(xml.add_child("/ignored", "a", "text is not set on a new root"));
    EXPECT_EQ(Body(xml), "<a/>\n");
    EXPECT_TRUE(xml.add_child("/a", "b", "x & y"));
    EXPECT_TRUE(xml.add_child_int("/a", "b", 3));
    EXPECT_TRUE(xml.add_child("/a", "e", ""));
    EXPECT_FALSE(xml.add_child("/a/none", "b", "x"));
    // b[2] is the b that add_child_int just appended. The next call replaces this attribute value
    // and adds no second one.
    EXPECT_TRUE(xml.set_attr("/a/b[2]", "k", "a&b"));
    EXPECT_TRUE(xml.set_attr_int("/a/b[2]", "k", 9));
    EXPECT_FALSE(xml.set_attr("/a/none", "k", "v"));
    EXPECT_EQ(Body(xml), "<a><b>x &amp; y</b><b k=\"9\">3</b><e/></a>\n");

    xmlNodePtr e = xml.get_node("/a/e");
    ASSERT_NE(e, nullptr);
    xmlNodePtr f = xml.add_node_int(e, "f", 4);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(xml.get_int("/a/e/f", 0), 4);
    // A null parent means the root, so it is accepted on an empty document and refused on one that
    // already has a root.
    EXPECT_EQ(xml.add_node(nullptr, "g", "x"), nullptr);

    CXmlProto other;
    // The inner call creates a root in other. A parent from a different document must be refused,
    // since nodes belong to the document that holds them.
    EXPECT_EQ(xml.add_node(other.add_node(nullptr, "o", ""), "g", "x"), nullptr); // node of another document

    CXmlProto fresh;
    xmlNodePtr root = fresh.add_node(nullptr, "root", "ignored");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Body(fresh), "<root/>\n");
}

TEST(XmlProtoDocument, DeclarationCopiesAndClear)
{
    CXmlProto xml = Parsed("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a><b>\xC3\xA9</b></a>");
    const std::string full = xml.get_str(0);
    // The two bytes of the accented letter are written as they are, not as a numeric reference.
    EXPECT_EQ(full, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a><b>\xC3\xA9</b></a>\n");
    EXPECT_EQ(xml.get_str(1), "<a><b>\xC3\xA9</b></a>\n");
    EXPECT_EQ(xml.get_str(2), full);

    // The cast selects the constructor that takes the IProto base. The copy must be deep, which
    // the change to xml on the next line proves.
    const CXmlProto copy(static_cast<const proto::IProto&>(xml));
    xml.set_value("/a/b", "changed");
    EXPECT_EQ(copy.get_value("/a/b", ""), "\xC3\xA9");
    EXPECT_EQ(xml.clone(true)->get_value("/a/b", ""), "changed");
    // clone(false) gives an empty document of the same type.
    EXPECT_EQ(xml.clone(false)->get_count("/a"), 0);

    EXPECT_TRUE(xml.clear());
    EXPECT_EQ(xml.get_count("/a"), 0);
    // A cleared document still writes its declaration in mode 0, but nothing in mode 1.
    EXPECT_EQ(xml.get_str(0), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    EXPECT_EQ(xml.get_str(1), "");
}

TEST(XmlProtoDocument, ParseFailureLogsAndEmpties)
{
    testsupport::LogCapture log;
    CXmlProto xml = Parsed("<a><b>1</b></a>");
    // A failed parse drops the earlier content too, so callers cannot rely on the old document
    // afterwards.
    EXPECT_FALSE(xml.set_str("<a><b></a>"));
    EXPECT_EQ(xml.get_count("/a"), 0);
    EXPECT_EQ(xml.get_count("//*"), 0);
    ASSERT_EQ(log.errorCount(), 1u);
    const auto records = log.records();
    EXPECT_EQ(records[0].logger, "default");
    // Only the start and the final period are compared, because the text between them comes from
    // the parser.
    EXPECT_EQ(records[0].message.rfind("read xml faild, error ", 0), 0u) << records[0].message;
    EXPECT_EQ(records[0].message.back(), '.');
    // An empty document can be built on again.
    EXPECT_TRUE(xml.set_value("/n", "1"));
}

TEST(XmlProtoDocument, InsertOtherDocument)
{
    CXmlProto target = Parsed("<cfg><x/></cfg>");
    const CXmlProto part = Parsed("<part a=\"1\"><v>2</v></part>");
    ASSERT_TRUE(target.set_proto("/cfg/list/entry", &part));
    EXPECT_EQ(Body(target), "<cfg><x/><list><entry><part a=\"1\"><v>2</v></part></entry></list></cfg>\n");
    // A second insert appends another copy under the same entry, unlike set_value, which replaces
    // content.
    ASSERT_TRUE(target.set_proto("/cfg/list/entry", &part));
    EXPECT_EQ(target.get_count("/cfg/list/entry/part"), 2);

    const CXmlProto empty;
    // An empty source is refused before the path is created, so no bare y element is left behind.
    EXPECT_FALSE(target.set_proto("/cfg/y", &empty));
    EXPECT_FALSE(target.set_proto("", &part));
    EXPECT_FALSE(target.set_proto("/other/y", &part));
    EXPECT_EQ(target.get_count("/cfg/y"), 0);
}
