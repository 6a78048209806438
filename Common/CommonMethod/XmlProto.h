#pragma once

#include <memory>
#include <string>

#include <libxml/tree.h>

namespace proto {

// Path-based access to one XML document.
//
// Getters take any XPath 1.0 expression and read its first match (document
// order). The creating setters (set_value, set_int, set_proto) take a slash
// path such as "/DESetup/Segments/Segment1" or "/a/b[2]/c" and create the
// missing elements on the way; an index may name at most one element past the
// existing ones (no gaps). Texts are 8-bit strings holding UTF-8.
class IProto {
public:
    virtual ~IProto() = default;

    // Replaces the document by the parse of `xml`; false (and an empty
    // document) when it does not parse.
    virtual bool set_str(const std::string& xml) = 0;
    // First match: its text content when it has no element child, its only
    // element child as a document of its own (mode as in get_str), else "".
    virtual std::string get_node_str(const std::string& path, int mode) const = 0;
    // The document as text; mode 1 drops the XML declaration line.
    virtual std::string get_str(int mode) const = 0;
    virtual int get_count(const std::string& path) const = 0;
    // Direct text of the first match; `defaultValue` when none or empty.
    virtual std::string get_value(const std::string& path, const std::string& defaultValue) const = 0;
    // Direct text of the match at the 0-based `index`; "" when out of range.
    virtual std::string get_value_by_index(const std::string& path, int index) const = 0;
    virtual int get_int(const std::string& path, int defaultValue) const = 0;
    // Appends a copy of `other`'s root element (and the top-level nodes after
    // it) under the element at a slash path.
    virtual bool set_proto(const std::string& path, const IProto* other) = 0;
    virtual bool set_int(const std::string& path, int value) = 0;
    // Replaces the whole content of the element at a slash path by `value`.
    virtual bool set_value(const std::string& path, const std::string& value) = 0;
    virtual std::string get_attr(const std::string& path, const std::string& name,
                                 const std::string& defaultValue) const = 0;
    virtual int get_attr_int(const std::string& path, const std::string& name, int defaultValue) const = 0;
    virtual bool set_attr_int(const std::string& path, const std::string& name, int value) = 0;
    // Sets an attribute of the first match; the value is stored as given.
    virtual bool set_attr(const std::string& path, const std::string& name, const std::string& value) = 0;
    virtual xmlNodePtr add_node_int(xmlNodePtr parent, const std::string& name, int value) = 0;
    // Appends an element to `parent`; on a document without any top-level
    // node the element becomes the root instead (and gets no text).
    virtual xmlNodePtr add_node(xmlNodePtr parent, const std::string& name, const std::string& text) = 0;
    virtual bool add_child_int(const std::string& parentPath, const std::string& name, int value) = 0;
    virtual bool add_child(const std::string& parentPath, const std::string& name, const std::string& text) = 0;
    // The first match (owned by the document), or null.
    virtual xmlNodePtr get_node(const std::string& path) const = 0;
    // A new object owned by the caller: a deep copy when `deep`, else empty.
    virtual std::unique_ptr<IProto> clone(bool deep) const = 0;
    // Replaces the document by an empty one.
    virtual bool clear() = 0;
};

// The libxml2 implementation of IProto. There is always a document: a new
// object, a failed parse and clear() each leave an empty version "1.0" one.
// Not safe for concurrent use; each caller keeps its own object. The library
// itself is initialised once per program (xmlInitParser) by its start-up.
class CXmlProto final : public IProto {
public:
    CXmlProto();
    // A deep copy by text of the other document.
    explicit CXmlProto(const IProto& other);
    CXmlProto(const CXmlProto& other);
    CXmlProto& operator=(const CXmlProto&) = delete;
    ~CXmlProto() override;

    bool set_str(const std::string& xml) override;
    std::string get_node_str(const std::string& path, int mode) const override;
    std::string get_str(int mode) const override;
    int get_count(const std::string& path) const override;
    std::string get_value(const std::string& path, const std::string& defaultValue) const override;
    std::string get_value_by_index(const std::string& path, int index) const override;
    int get_int(const std::string& path, int defaultValue) const override;
    bool set_proto(const std::string& path, const IProto* other) override;
    bool set_int(const std::string& path, int value) override;
    bool set_value(const std::string& path, const std::string& value) override;
    std::string get_attr(const std::string& path, const std::string& name,
                         const std::string& defaultValue) const override;
    int get_attr_int(const std::string& path, const std::string& name, int defaultValue) const override;
    bool set_attr_int(const std::string& path, const std::string& name, int value) override;
    bool set_attr(const std::string& path, const std::string& name, const std::string& value) override;
    xmlNodePtr add_node_int(xmlNodePtr parent, const std::string& name, int value) override;
    xmlNodePtr add_node(xmlNodePtr parent, const std::string& name, const std::string& text) override;
    bool add_child_int(const std::string& parentPath, const std::string& name, int value) override;
    bool add_child(const std::string& parentPath, const std::string& name, const std::string& text) override;
    xmlNodePtr get_node(const std::string& path) const override;
    std::unique_ptr<IProto> clone(bool deep) const override;
    bool clear() override;

private:
    // The element at a slash path, created with its missing ancestors; null
    // when the path is malformed or cannot be created (document unchanged).
    xmlNodePtr resolveSlashPath(const std::string& path);
    xmlNodePtr appendElement(xmlNodePtr parent, const std::string& name, const std::string& text);
    void resetDocument();

    xmlDocPtr m_doc = nullptr;
};

} // namespace proto
