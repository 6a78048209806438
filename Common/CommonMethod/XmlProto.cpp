/*
 * Reads and edits one libxml2 document through string paths. Lookups hand the path to XPath and
 * take matches in document order, while the creating setters split it into segments themselves,
 * find how much of it exists and then add the rest. Both work on m_doc, which is swapped as a
 * whole when text is parsed or the object is cleared, so node pointers obtained earlier die with
 * the old document. Element text has its ampersands escaped on the way in, and copying an object
 * goes through serialised text and a fresh parse.
 */
#include "Common/CommonMethod/XmlProto.h"

#include <cstdlib>
#include <vector>

#include <easylogging++.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

namespace proto {
namespace {

// The pointer is valid only while the string lives; a temporary argument lasts until the end of
// the full call expression, which is enough for the uses below.
const xmlChar* X(const std::string& s)
{
    return reinterpret_cast<const xmlChar*>(s.c_str());
}

std::string S(const xmlChar* s)
{
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

// Frees a string that libxml2 allocated and returns it as std::string.
std::string TakeString(xmlChar* s)
{
    std::string out = S(s);
    if (s) {
        xmlFree(s);
    }
    return out;
}

// Element content is parsed for entity references when it is set, so a bare
// "&" must become "&amp;"; the search goes on after each replacement.
std::string EscapeAmpersands(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    // Input that already looks escaped is escaped again, so it reads back literally: "&lt;" is
    // passed on as "&amp;lt;" and stored as the four characters "&lt;".
    for (char c : value) {
        if (c == '&') {
            out += "&amp;";
        } else {
            out += c;
        }
    }
    return out;
}

// XPath errors (a malformed expression) mean "no match"; they are not printed.
void IgnoreStructuredError(void*, xmlErrorPtr) {}

// The matches of an XPath expression in document order.
class NodeSet {
public:
    // An empty path or a failed evaluation leaves the set empty instead of raising an error. No
    // namespaces are registered, so a plain name in the path matches only elements that are in no
    // namespace.
    NodeSet(xmlDocPtr doc, const std::string& path)
    {
        if (path.empty()) {
            return;
        }
        m_context = xmlXPathNewContext(doc);
        if (!m_context) {
            return;
        }
        m_context->error = &IgnoreStructuredError;
        m_result = xmlXPathEvalExpression(X(path), m_context);
        // An expression may also yield a number, string or boolean, which has no node list to
        // sort. Sorting is what makes index 0 the first match in document order.
        if (m_result && m_result->type == XPATH_NODESET && m_result->nodesetval) {
            xmlXPathNodeSetSort(m_result->nodesetval);
        }
    }
    ~NodeSet()
    {
        // Frees the result with its node list but not the document's own nodes, so an element
        // taken from the set stays usable after the set is gone.
        if (m_result) {
            xmlXPathFreeObject(m_result);
        }
        if (m_context) {
            xmlXPathFreeContext(m_context);
        }
    }
    NodeSet(const NodeSet&) = delete;
    NodeSet& operator=(const NodeSet&) = delete;

    // A result that is not a node set counts as no match, so the expression "count(/a)" gives 0
    // here whatever number it evaluates to.
    int size() const
    {
        if (!m_result || m_result->type != XPATH_NODESET || !m_result->nodesetval) {
            return 0;
        }
        return m_result->nodesetval->nodeNr;
    }
    // The range check also covers a missing result, because size() is then 0 and no index passes.
    xmlNodePtr at(int i) const { return (i >= 0 && i < size()) ? m_result->nodesetval->nodeTab[i] : nullptr; }

private:
    xmlXPathContextPtr m_context = nullptr;
    xmlXPathObjectPtr m_result = nullptr;
};

xmlNodePtr FirstMatch(xmlDocPtr doc, const std::string& path)
{
    NodeSet set(doc, path);
    return set.at(0);
}

// The text of a node's direct children (text, CDATA, entity references with
// their replacement text); child elements do not count. A matched text node
// gives its own content.
std::string NodeText(xmlNodePtr node)
{
    if (!node) {
        return {};
    }
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
        return S(node->content);
    }
    std::string out;
    // An attribute keeps its value in child text nodes too, so a path such as "/a/@id" yields the
    // attribute's value through this loop.
    for (xmlNodePtr c = node->children; c; c = c->next) {
        switch (c->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
            out += S(c->content);
            break;
        case XML_ENTITY_REF_NODE:
            out += TakeString(xmlNodeGetContent(c));
            break;
        default:
            break;
        }
    }
    return out;
}

// Dumps without added indentation, as UTF-8. If the dump fails, mem stays null and the result is
// an empty string.
std::string Serialize(xmlDocPtr doc, int mode)
{
    xmlChar* mem = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(doc, &mem, &size, "UTF-8", 0);
    std::string text;
    if (mem) {
        text.assign(reinterpret_cast<const char*>(mem), static_cast<std::size_t>(size));
        xmlFree(mem);
    }
    // For the declaration of version "1.0" with encoding "UTF-8", "?>" is found at 36, so 39
    // characters go, including the line break. Other modes keep the text whole.
    if (mode == 1) {
        const std::size_t declaration = text.find("<?xml version=");
        std::size_t end = text.find("?>\n");
        std::size_t endLength = 3;
        if (end == std::string::npos) {
            end = text.find("?>");
            endLength = 2;
        }
        if (declaration != std::string::npos && end != std::string::npos) {
            text.erase(0, end + endLength);
        }
    }
    return text;
}

// xmlValidateName returns 0 for a valid name, and its second argument of 0 forbids blanks around
// it. "b2" passes; "2b" and "a b" do not.
bool IsValidName(const std::string& name)
{
    // An element name that is not an XML name would make the written file
    // unreadable, so it is refused like a malformed path.
    return !name.empty() && xmlValidateName(X(name), 0) == 0;
}

// One step of a parsed slash path. For "/a/b[2]/c" the middle step has basePath "/a/b", which
// counts the existing candidates, and path "/a/b[2]", which selects one and prefixes the next
// step.
struct Segment {
    std::string name;
    int index = 1;
    std::string path;     // parent path, "/", name, and "[index]" above 1
    std::string basePath; // parent path, "/", name
};

// Splits at slashes and skips empty pieces, so "a/b", "/a/b" and "//a/b/" give the same segments.
// On false the vector may hold the steps parsed so far and must not be used.
bool ParseSlashPath(const std::string& path, std::vector<Segment>& segments)
{
    segments.clear();
    std::string parentPath;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        const std::string piece = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (piece.empty()) {
            continue;
        }
        Segment seg;
        const std::size_t open = piece.find('[');
        const std::size_t close = piece.find(']');
        if (open != std::string::npos || close != std::string::npos) {
            if (open == std::string::npos || open == 0) {
                return false;
            }
            const std::size_t closeAfter = piece.find(']', open);
            if (closeAfter == std::string::npos || closeAfter == open + 1) {
                return false;
            }
            seg.name = piece.substr(0, open);
            // atoi gives 0 for text without a leading number, so "b[x]" is refused by the same
            // range check below as "b[0]".
            seg.index = std::atoi(piece.substr(open + 1, closeAfter - open - 1).c_str());
        } else {
            seg.name = piece;
        }
        if (seg.index < 1 || !IsValidName(seg.name)) {
            return false;
        }
        // A document has one root element, so the first step can never have an index above 1.
        if (segments.empty() && seg.index > 1) {
            return false;
        }
        seg.basePath = parentPath + "/" + seg.name;
        seg.path = seg.index == 1 ? seg.basePath : seg.basePath + "[" + std::to_string(seg.index) + "]";
        parentPath = seg.path;
        segments.push_back(seg);
    }
    return !segments.empty();
}

int CountNodes(xmlDocPtr doc, const std::string& path)
{
    NodeSet set(doc, path);
    return set.size();
}

} // namespace

CXmlProto::CXmlProto()
{
    resetDocument();
}

// Starts from an empty document so that m_doc is valid for set_str, which frees it on success, and
// for the early return.
CXmlProto::CXmlProto(const IProto& other)
{
    resetDocument();
    const auto* xml = dynamic_cast<const CXmlProto*>(&other);
    // An empty document has nothing to copy; parsing its bare declaration
    // would only log a spurious parse error.
    if (xml && !xml->m_doc->children) {
        return;
    }
    set_str(other.get_str(0));
}

// The cast selects the IProto constructor; without it the constructor would delegate to itself.
CXmlProto::CXmlProto(const CXmlProto& other) : CXmlProto(static_cast<const IProto&>(other)) {}

CXmlProto::~CXmlProto()
{
    if (m_doc) {
        xmlFreeDoc(m_doc);
    }
}

// On the first call from a constructor m_doc is still null and nothing is freed. Later calls
// invalidate the node pointers handed out from the old document.
void CXmlProto::resetDocument()
{
    if (m_doc) {
        xmlFreeDoc(m_doc);
    }
    m_doc = xmlNewDoc(X("1.0"));
}

// Parses into a separate document first, and replaces m_doc only once the outcome is known.
// Failure does not keep the old content: it leaves an empty document.
bool CXmlProto::set_str(const std::string& xml)
{
    xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
    xmlDocPtr parsed = nullptr;
    std::string error;
    if (ctxt) {
        parsed = xmlCtxtReadMemory(ctxt, xml.data(), static_cast<int>(xml.size()), nullptr, "UTF-8",
                                   XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!parsed) {
            // The error belongs to the parser context, so its message is copied before the context
            // is freed. Trailing line breaks are cut to keep the log entry on one line.
            xmlErrorPtr e = xmlCtxtGetLastError(ctxt);
            if (e && e->message) {
                error = e->message;
                while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) {
                    error.pop_back();
                }
            }
        }
        xmlFreeParserCtxt(ctxt);
    }
    if (!parsed) {
        if (!error.empty()) {
            CLOG(ERROR, "default") << "read xml faild, error " << error << ".";
        }
        resetDocument();
        return false;
    }
    xmlFreeDoc(m_doc);
    m_doc = parsed;
    return true;
}

std::string CXmlProto::get_node_str(const std::string& path, int mode) const
{
    xmlNodePtr node = FirstMatch(m_doc, path);
    if (!node) {
        return {};
    }
    // Holds the last element child seen, so it is meaningful only when the count ends at exactly
    // 1.
    xmlNodePtr onlyChild = nullptr;
    int elements = 0;
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE) {
            ++elements;
            onlyChild = c;
        }
    }
    if (elements == 0) {
        return TakeString(xmlNodeGetContent(node));
    }
    if (elements > 1) {
        return {};
    }
    // The child is deep-copied into a temporary document because Serialize works on whole
    // documents and the original must stay linked in m_doc. Once set as root, the copy is freed
    // together with that document.
    xmlDocPtr doc = xmlNewDoc(X("1.0"));
    xmlNodePtr copy = xmlDocCopyNode(onlyChild, doc, 1);
    std::string text;
    if (copy) {
        xmlDocSetRootElement(doc, copy);
        text = Serialize(doc, mode);
    }
    xmlFreeDoc(doc);
    return text;
}

std::string CXmlProto::get_str(int mode) const
{
    return Serialize(m_doc, mode);
}

int CXmlProto::get_count(const std::string& path) const
{
    return CountNodes(m_doc, path);
}

// An element that exists but has no direct text also gives defaultValue, so the result cannot tell
// it from a missing one.
std::string CXmlProto::get_value(const std::string& path, const std::string& defaultValue) const
{
    const std::string text = NodeText(FirstMatch(m_doc, path));
    return text.empty() ? defaultValue : text;
}

std::string CXmlProto::get_value_by_index(const std::string& path, int index) const
{
    NodeSet set(m_doc, path);
    return NodeText(set.at(index));
}

// The default applies only to missing or empty text. Other text goes through atoi: "12px" gives 12
// and "abc" gives 0, not defaultValue.
int CXmlProto::get_int(const std::string& path, int defaultValue) const
{
    const std::string text = get_value(path, std::string());
    return text.empty() ? defaultValue : std::atoi(text.c_str());
}

// Works in three stages: check the root name, search upwards for the deepest existing step, then
// create from there down. The refusals for a bad path, a wrong root or an index gap come before
// the first element is created.
xmlNodePtr CXmlProto::resolveSlashPath(const std::string& path)
{
    std::vector<Segment> segments;
    if (!ParseSlashPath(path, segments)) {
        return nullptr;
    }
    const int last = static_cast<int>(segments.size()) - 1;

    // The first top-level node must carry the root's name, either as the root element or as a DTD,
    // whose name is the declared root. A leading comment therefore makes the path unresolvable.
    xmlNodePtr top = m_doc->children;
    if (top) {
        const bool named = top->type == XML_ELEMENT_NODE || top->type == XML_DTD_NODE;
        if (!named || S(top->name) != segments[0].name) {
            return nullptr;
        }
    }

    int start = 0;
    // With a root a holding one b, "/a/b[2]/c" finds no c, then one b; 2 equals 1 + 1, so start
    // becomes 1 and both b and c are created. "/a/b[3]" is refused as a gap. In an empty document
    // start stays 0.
    for (int k = last; k >= 0; --k) {
        const int found = CountNodes(m_doc, segments[k].basePath);
        if (found > 0) {
            const int wanted = segments[k].index;
            if (wanted > found + 1) {
                return nullptr;
            }
            start = wanted == found + 1 ? k : k + 1;
            break;
        }
        if (segments[k].index != 1) {
            return nullptr;
        }
    }
    // A second root element would make the document ill-formed.
    if (start == 0 && top) {
        return nullptr;
    }

    xmlNodePtr current = nullptr;
    // The loop found the last step itself, so there is nothing to create.
    if (start > last) {
        current = FirstMatch(m_doc, segments[last].path);
        return (current && current->type == XML_ELEMENT_NODE) ? current : nullptr;
    }
    if (start > 0) {
        // Checked before anything is created, so a failure leaves the
        // document as it was.
        current = FirstMatch(m_doc, segments[start - 1].path);
        if (!current || current->type != XML_ELEMENT_NODE) {
            return nullptr;
        }
    }
    // Each new element becomes the parent of the next. Appending at the end is what gives a new
    // sibling the index one past the existing ones.
    for (int k = start; k <= last; ++k) {
        xmlNodePtr node = xmlNewDocNode(m_doc, nullptr, X(segments[k].name), nullptr);
        if (!node) {
            return nullptr;
        }
        if (k == 0) {
            xmlDocSetRootElement(m_doc, node);
        } else {
            xmlAddChild(current, node);
        }
        current = node;
    }
    return current;
}

// A null pointer or another IProto implementation fails the cast and is refused.
bool CXmlProto::set_proto(const std::string& path, const IProto* other)
{
    if (path.empty() || !dynamic_cast<const CXmlProto*>(other)) {
        return false;
    }
    // Copying before the target is resolved lets an object be inserted into itself: the copy shows
    // the state before missing elements were created. An empty source also returns before this
    // document is touched.
    const CXmlProto copy(*other);
    xmlNodePtr root = xmlDocGetRootElement(copy.m_doc);
    if (!root) {
        return false;
    }
    xmlNodePtr target = resolveSlashPath(path);
    if (!target) {
        return false;
    }
    for (xmlNodePtr n = root; n; n = n->next) {
        xmlNodePtr c = xmlDocCopyNode(n, m_doc, 1);
        // A node that could not be linked still belongs to this function and would leak if not
        // freed here.
        if (c && !xmlAddChild(target, c)) {
            xmlFreeNode(c);
        }
    }
    return true;
}

bool CXmlProto::set_int(const std::string& path, int value)
{
    return set_value(path, std::to_string(value));
}

// Missing elements are created first. Setting the content frees the element's former children, so
// pointers to them become invalid.
bool CXmlProto::set_value(const std::string& path, const std::string& value)
{
    xmlNodePtr node = resolveSlashPath(path);
    if (!node) {
        return false;
    }
    xmlNodeSetContent(node, X(EscapeAmpersands(value)));
    return true;
}

std::string CXmlProto::get_attr(const std::string& path, const std::string& name,
                                const std::string& defaultValue) const
{
    xmlNodePtr node = FirstMatch(m_doc, path);
    // xmlHasProp separates a missing attribute from an empty one: an attribute set to "" returns
    // "", not the default. get_attr_int, however, turns that empty text into its default.
    if (!node || node->type != XML_ELEMENT_NODE || !xmlHasProp(node, X(name))) {
        return defaultValue;
    }
    return TakeString(xmlGetProp(node, X(name)));
}

int CXmlProto::get_attr_int(const std::string& path, const std::string& name, int defaultValue) const
{
    const std::string text = get_attr(path, name, std::string());
    return text.empty() ? defaultValue : std::atoi(text.c_str());
}

bool CXmlProto::set_attr_int(const std::string& path, const std::string& name, int value)
{
    return set_attr(path, name, std::to_string(value));
}

// Unlike set_value this creates no elements, so a path without a match returns false. The value is
// not escaped because xmlSetProp takes it as plain text, not as content with entity references.
bool CXmlProto::set_attr(const std::string& path, const std::string& name, const std::string& value)
{
    xmlNodePtr node = FirstMatch(m_doc, path);
    if (!node || node->type != XML_ELEMENT_NODE || !IsValidName(name)) {
        return false;
    }
    return xmlSetProp(node, X(name), X(value)) != nullptr;
}

// Shared by the add_node and add_child families. The returned node is owned by the document, and
// null means nothing was added.
xmlNodePtr CXmlProto::appendElement(xmlNodePtr parent, const std::string& name, const std::string& text)
{
    if (!IsValidName(name)) {
        return nullptr;
    }
    // With no top-level node yet, parent and text are both ignored and the name alone decides the
    // root.
    if (!m_doc->children) {
        xmlNodePtr root = xmlNewDocNode(m_doc, nullptr, X(name), nullptr);
        if (root) {
            xmlDocSetRootElement(m_doc, root);
        }
        return root;
    }
    // A node of another document would be linked into this one and freed twice.
    if (!parent || parent->doc != m_doc || parent->type != XML_ELEMENT_NODE) {
        return nullptr;
    }
    xmlNodePtr node = xmlNewDocNode(m_doc, nullptr, X(name), nullptr);
    if (!node) {
        return nullptr;
    }
    xmlAddChild(parent, node);
    // Empty text is skipped, so the element stays without any child node.
    if (!text.empty()) {
        xmlNodeSetContent(node, X(EscapeAmpersands(text)));
    }
    return node;
}

xmlNodePtr CXmlProto::add_node_int(xmlNodePtr parent, const std::string& name, int value)
{
    return add_node(parent, name, std::to_string(value));
}

xmlNodePtr CXmlProto::add_node(xmlNodePtr parent, const std::string& name, const std::string& text)
{
    return appendElement(parent, name, text);
}

bool CXmlProto::add_child_int(const std::string& parentPath, const std::string& name, int value)
{
    return add_child(parentPath, name, std::to_string(value));
}

// On an empty document parentPath is not looked up, and the new element becomes the root whatever
// the path says. Otherwise an unmatched path gives a null parent and false.
bool CXmlProto::add_child(const std::string& parentPath, const std::string& name, const std::string& text)
{
    xmlNodePtr parent = m_doc->children ? FirstMatch(m_doc, parentPath) : nullptr;
    return appendElement(parent, name, text) != nullptr;
}

// The pointer must not be freed by the caller and is valid only until its node or the whole
// document is replaced.
xmlNodePtr CXmlProto::get_node(const std::string& path) const
{
    return FirstMatch(m_doc, path);
}

// The deep copy is re-parsed from text, so it shares no nodes with this object.
std::unique_ptr<IProto> CXmlProto::clone(bool deep) const
{
    if (deep) {
        return std::make_unique<CXmlProto>(*this);
    }
    return std::make_unique<CXmlProto>();
}

bool CXmlProto::clear()
{
    resetDocument();
    return true;
}

} // namespace proto
