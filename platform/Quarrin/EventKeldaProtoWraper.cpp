/*
 * Sends a log search to a device as an XML text through the SDK and reads fields out of the XML
 * reply. init builds the body with requestBody, posts it and gives the answer to setReply, which
 * parses it; the getters then work on that document. Keys and paths pass plainPath before they are
 * used in an XPath expression rooted at the reply's root element. For repeated items, items
 * collects the matching nodes once and get_valueByIndex walks down from the chosen node, so
 * reading many fields of many items does not repeat the search.
 */
#include "platform/Quarrin/EventKeldaProtoWraper.h"

#include <vector>

#include <QtCore/QByteArray>
#include <QtCore/QXmlStreamWriter>

#include "Common/CommonMethod/XmlProto.h"
#include "platform/Base/Error.h"
#include "platform/Dravex/Dravex.h"

namespace quarrin {

namespace {

constexpr int kSdkModule = 50;
// Room for a reply of the most records the device gives at once.
constexpr std::size_t kReplyBytes = 2 * 1024 * 1024;

// A relative path of element names ("matchList/searchMatchItem"): only such
// paths are read, so a path never becomes another XPath expression.
bool plainPath(const std::string& path)
{
    // Refuses the empty path and those with an empty step, such as "/a", "a/" and "a//b".
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string::npos)
        return false;
    for (const char c : path) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.' || c == '/';
        if (!ok)
            return false;
    }
    // A dot may be part of an element name, but ".." is XPath's step to the parent and would lead
    // out of the path.
    return path.find("..") == std::string::npos;
}

} // namespace

EventKeldaProtoWraper::EventKeldaProtoWraper()
    : m_pReply(std::make_unique<proto::CXmlProto>())
{
}

EventKeldaProtoWraper::~EventKeldaProtoWraper() = default;

// The writer escapes the values, so an ampersand or angle bracket in one cannot break the
// document.
std::string EventKeldaProtoWraper::requestBody(const InputParamUrl& param)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeStartElement(QLatin1String(MIXEP_LOG_SEARCH_ROOT));
    xml.writeTextElement(QStringLiteral("searchID"), QString::fromStdString(param.searchID));
    xml.writeTextElement(QStringLiteral("metaId"), QString::fromStdString(param.metaId));
    xml.writeStartElement(QStringLiteral("timeSpan"));
    xml.writeTextElement(QStringLiteral("startTime"), QString::fromStdString(param.startTime));
    xml.writeTextElement(QStringLiteral("endTime"), QString::fromStdString(param.endTime));
    xml.writeEndElement();
    xml.writeTextElement(QStringLiteral("maxResults"), QString::fromStdString(param.maxResults));
    xml.writeTextElement(QStringLiteral("searchResultPosition"), QString::fromStdString(param.searchResultPosition));
    xml.writeEndElement();
    xml.writeEndDocument();
    return body.toStdString();
}

bool EventKeldaProtoWraper::init(int userId, int /*channel: the log is the device's*/, const InputParamUrl& param)
{
    m_pReply->clear();
    std::string url = std::string("POST ") + MIXEP_LOG_SEARCH_PATH;
    std::string body = requestBody(param);
    // The SDK writes into this buffer, which, like url and body, must live until the call returns.
    std::vector<char> reply(kReplyBytes);
    MIXEP_XML_CONFIG_INPUT in;
    in.dwSize = sizeof in;
    in.lpRequestUrl = &url[0];
    in.dwRequestUrlLen = static_cast<std::uint32_t>(url.size());
    in.lpInBuffer = &body[0];
    in.dwInBufferSize = static_cast<std::uint32_t>(body.size());
    MIXEP_XML_CONFIG_OUTPUT out;
    out.dwSize = sizeof out;
    out.lpOutBuffer = reply.data();
    out.dwOutBufferSize = static_cast<std::uint32_t>(reply.size());
    if (!MIXEP_STDXMLConfig(userId, &in, &out)) {
        Base::Error::SetLastError(kSdkModule, static_cast<int>(MIXEP_GetLastError()));
        return false;
    }
    // The reported size is capped at the buffer's, so the string never takes bytes from beyond it.
    const std::size_t size = std::min<std::size_t>(out.dwReturnedXMLSize, reply.size());
    if (!setReply(std::string(reply.data(), size))) {
        // The SDK call itself succeeded, so the error for an unreadable reply is chosen here.
        Base::Error::SetLastError(kSdkModule, static_cast<int>(MIXEP_PARAMETER_ERROR));
        return false;
    }
    return true;
}

bool EventKeldaProtoWraper::setReply(const std::string& xml)
{
    // The cached nodes belong to the old document, so they are dropped before set_str replaces it.
    m_itemPath.clear();
    m_items.clear();
    // The root element must exist as well, since the getters start from it.
    return m_pReply->set_str(xml) && m_pReply->get_node("/*") != nullptr;
}

namespace {

// The first element child of `node` named `name`, or null.
xmlNodePtr child(xmlNodePtr node, const std::string& name)
{
    for (xmlNodePtr n = node ? node->children : nullptr; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(n->name))
            return n;
    }
    return nullptr;
}

} // namespace

const std::vector<xmlNodePtr>& EventKeldaProtoWraper::items(const std::string& itemPath) const
{
    // An empty m_itemPath means that nothing is cached, so it never counts as a match.
    if (itemPath == m_itemPath && !m_itemPath.empty())
        return m_items;
    m_itemPath = itemPath;
    m_items.clear();
    // The list element found by XPath, its items in document order.
    const std::size_t cut = itemPath.rfind('/');
    const std::string list = cut == std::string::npos ? std::string() : "/" + itemPath.substr(0, cut);
    const std::string name = itemPath.substr(cut == std::string::npos ? 0 : cut + 1);
    xmlNodePtr parent = m_pReply->get_node("/*" + list);
    for (xmlNodePtr n = parent ? parent->children : nullptr; n; n = n->next) {
        // Text between the elements, such as line breaks, is a sibling node too and must not shift
        // the indexes.
        if (n->type == XML_ELEMENT_NODE && name == reinterpret_cast<const char*>(n->name))
            m_items.push_back(n);
    }
    return m_items;
}

std::string EventKeldaProtoWraper::get_value(const std::string& key, const std::string& defaultValue) const
{
    if (!plainPath(key))
        return defaultValue;
    return m_pReply->get_value("/*/" + key, defaultValue);
}

int EventKeldaProtoWraper::get_indexCnt(const std::string& path) const
{
    return plainPath(path) ? m_pReply->get_count("/*/" + path) : 0;
}

std::string EventKeldaProtoWraper::get_valueByIndex(const std::string& path, int index) const
{
    if (!plainPath(path) || index < 0)
        return {};
    // The item: the path's first two steps; the field: the rest, read
    // inside the item.
    std::size_t cut = path.find('/');
    // In "matchList/searchMatchItem/a/b" the first slash is at 9 and the second at 25, so the item
    // path is the first 25 characters. With two steps or fewer cut is npos, and the item's own
    // text is read.
    cut = cut == std::string::npos ? cut : path.find('/', cut + 1);
    const std::vector<xmlNodePtr>& list = items(path.substr(0, cut));
    if (static_cast<std::size_t>(index) >= list.size())
        return {};
    xmlNodePtr node = list[static_cast<std::size_t>(index)];
    std::size_t at = cut;
    // Goes one step down per round: from 25 it takes "a" and moves to 27, then takes "b" and ends
    // at npos. A missing child makes node null and ends the walk too.
    while (node && at != std::string::npos) {
        const std::size_t next = path.find('/', at + 1);
        node = child(node, path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
        at = next;
    }
    if (!node)
        return {};
    // The element's own text, as the getters of the document read it.
    std::string text;
    // Only text directly inside the element counts, joined from its pieces; text of nested
    // elements is left out.
    for (xmlNodePtr n = node->children; n; n = n->next) {
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content) {
            text += reinterpret_cast<const char*>(n->content);
        } else if (n->type == XML_ENTITY_REF_NODE) {
            // libxml2 returns a newly allocated string here, which the caller has to free.
            xmlChar* content = xmlNodeGetContent(n);
            if (content)
                text += reinterpret_cast<const char*>(content);
            xmlFree(content);
        }
    }
    return text;
}

} // namespace quarrin
