/*
 * Fills a table from source text to translated text out of Qt translation files and answers
 * lookups from it. A file is read and parsed into a local map first, then merged under the
 * exclusive lock, while lookups share the lock. init() has to come before loading, because it
 * empties the table and translate() returns its input until it has been called.
 */
#include "Common/CommonMethod/TSLoadManager.h"

#include <mutex>

#include <easylogging++.h>

#include "Common/CommonMethod/DataEncryptionConfig.h"
#include "Common/CommonMethod/XmlProto.h"
#include "platform/Base/StringUtil.h"

namespace comm_method {
namespace {

bool IsElement(xmlNodePtr n, const char* name)
{
    return n && n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, reinterpret_cast<const xmlChar*>(name));
}

// The direct text of an element (text, CDATA, entity references); child
// elements such as plural forms do not count.
std::string DirectText(xmlNodePtr element)
{
    std::string out;
    // A null element gives an empty text, so a message without a translation element is treated
    // like one with an empty translation.
    for (xmlNodePtr c = element ? element->children : nullptr; c; c = c->next) {
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
            out += reinterpret_cast<const char*>(c->content ? c->content : reinterpret_cast<const xmlChar*>(""));
        } else if (c->type == XML_ENTITY_REF_NODE) {
            xmlChar* text = xmlNodeGetContent(c);
            if (text) {
                out += reinterpret_cast<const char*>(text);
                // xmlNodeGetContent returns a copy that the caller must free.
                xmlFree(text);
            }
        }
    }
    return out;
}

// Looks at direct children only; the parent must not be null.
xmlNodePtr FirstChild(xmlNodePtr parent, const char* name)
{
    for (xmlNodePtr c = parent->children; c; c = c->next) {
        if (IsElement(c, name)) {
            return c;
        }
    }
    return nullptr;
}

} // namespace

CTSLoadManager::~CTSLoadManager()
{
    unInit();
}

void CTSLoadManager::init()
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    if (!m_initialised) {
        m_table.clear();
        m_initialised = true;
    }
}

void CTSLoadManager::unInit()
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    if (m_initialised) {
        m_table.clear();
        m_initialised = false;
    }
}

void CTSLoadManager::loadTranslate(const std::string& path)
{
    std::string text;
    if (!readFile(path, text)) {
        CLOG(ERROR, "default") << Base::StringUtil::FormatString("Faild to load translate file [%s].", path.c_str());
        return;
    }
    // Parsed before the lock is taken, so lookups wait only for the merge.
    std::map<std::string, std::string> entries;
    proto::CXmlProto xml;
    // If the text does not parse, the map stays empty and the merge below changes nothing.
    if (xml.set_str(text)) {
        // The nodes belong to the document in xml, which must outlive the walk; DirectText copies
        // what is kept.
        xmlNodePtr ts = xml.get_node("/TS");
        for (xmlNodePtr context = ts ? ts->children : nullptr; context; context = context->next) {
            if (!IsElement(context, "context")) {
                continue;
            }
            for (xmlNodePtr message = context->children; message; message = message->next) {
                if (!IsElement(message, "message")) {
                    continue;
                }
                xmlNodePtr source = FirstChild(message, "source");
                const std::string translation = DirectText(FirstChild(message, "translation"));
                if (source && !translation.empty()) {
                    // The context name is not part of the key, so when the same source appears in
                    // two contexts the later translation wins.
                    entries[DirectText(source)] = translation;
                }
            }
        }
    }
    std::unique_lock<std::shared_mutex> lock(m_lock);
    for (auto& entry : entries) {
        m_table[entry.first] = std::move(entry.second);
    }
}

// Each step takes the lock on its own, so lookups in between return the source text. If the file
// cannot be read, the table stays empty.
void CTSLoadManager::reloadTranslate(const std::string& path)
{
    unInit();
    init();
    loadTranslate(path);
}

std::string CTSLoadManager::translate(const std::string& source) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (!m_initialised) {
        return source;
    }
    const auto it = m_table.find(source);
    // Returned by value, so the result stays valid after the lock is released and the table
    // changes.
    return it == m_table.end() ? source : it->second;
}

} // namespace comm_method
