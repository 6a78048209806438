#pragma once

// An XML document held in memory (the Qt DOM) with the few operations the
// settings files need. Element operations are static (they work on any
// element of any document), except SetAttribute, which keeps the order of
// the attributes for this document's text.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

namespace Glimmet {

class CGenericDS final {
public:
    CGenericDS() = default;

    // Reads and parses the file; the document is replaced only on success.
    // False for a missing or unreadable file, text that is not XML, or a
    // document without a root element.
    bool Load(const QString& path);
    // Parses a text held in memory, with the rules of Load.
    bool LoadFromText(const QByteArray& text);
    // Writes the document as UTF-8 text. The text goes to a temporary file
    // beside `path` that is renamed over it, so a failed or interrupted save
    // leaves the old file whole.
    bool Save(const QString& path) const;
    // The document's text, indented by four. The attributes of an element
    // come in a fixed order: those read from the loaded text in their order
    // there, then those set by SetAttribute in the order of their first
    // setting, then any others by name. (The DOM alone keeps them in a hash
    // whose order changes from run to run.)
    QByteArray ToText() const;

    // The names the settings-file callers use. LoadXML is Load; SaveXML is
    // Save (temporary file renamed over the old one, so a crash in the
    // middle of a save leaves the old file or the new one, never a cut one).
    bool LoadXML(const QString& path) { return Load(path); }
    bool SaveXML(const QString& path) const { return Save(path); }
    // Replaces the document by an empty one with the root `name`; a null
    // element (and the old document kept) when the name is not valid.
    QDomElement CreateASRoot(const QString& name);
    // Appends a child `name` to `parent`; a null element for a null parent
    // or a name that is not valid.
    QDomElement CreateChild(QDomElement parent, const QString& name);
    static QString GetName(const QDomElement& element) { return element.tagName(); }
    static int GetChildrenCount(const QDomElement& parent);
    // The child element at `index` in document order; null outside.
    static QDomElement GetChild(const QDomElement& parent, int index);
    // Sets the attribute; a new one comes after the element's others in the
    // text. False for a null element.
    bool SetAttribute(QDomElement element, const QString& name, const QString& value);

    // The root element; a null element (empty tag name) before a load.
    QDomElement GetRoot() const;

    // The child elements of `parent`, in document order.
    static QList<QDomElement> GetChildren(const QDomElement& parent);
    // The first child element named `name` (case-sensitive); a null element,
    // whose tagName() is empty, when there is none.
    static QDomElement GetChild(const QDomElement& parent, const QString& name);
    // The attribute's value, or `defaultValue` when the element lacks it.
    static QString GetAttribute(const QDomElement& element, const QString& name, const QString& defaultValue);
    // The element's text. False for a null element or one that holds child
    // elements (a grouping element has no value).
    static bool GetValue(const QDomElement& element, QString& value);
    // Replaces the element's content by one text. False for a null element.
    static bool SetText(QDomElement element, const QString& text);

    // Appends a new element named `name` under `parent` (the document's
    // root element when the document has none yet and `parent` is null).
    // A null element when the name is not a valid element name.
    QDomElement CreateElement(QDomElement parent, const QString& name);

private:
    // The order of one element's attributes in the text.
    struct AttributeOrder {
        QDomElement element;
        QStringList names;
    };
    const QStringList* attributeOrder(const QDomElement& element) const;
    void recordAttributeOrder(const QByteArray& text);

    QDomDocument m_document;
    QVector<AttributeOrder> m_attributeOrder;
};

} // namespace Glimmet
