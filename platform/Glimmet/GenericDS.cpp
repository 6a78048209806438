/*
 * Holds an XML document as a DOM tree and reads, edits and writes it while keeping the order of
 * attributes. The DOM does not keep that order, so loading runs a second, streaming pass over the
 * same text and records the names per element; SetAttribute extends the record, and ToText writes
 * by it. Elements are handles into the shared tree, so a change made through one changes the
 * document. A failed load leaves the former document and its record in place.
 */
#include "platform/Glimmet/GenericDS.h"

#include <algorithm>
#include <functional>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>
#include <QtXml/QDomNode>
#include <QtXml/QDomText>

namespace Glimmet {

namespace {

// Stricter than XML itself: a colon is refused, so prefixed names such as "a:b" cannot be created,
// though loaded ones are kept. A digit, hyphen or dot may follow but not lead.
bool isValidElementName(const QString& name)
{
    if (name.isEmpty())
        return false;
    const QChar first = name.at(0);
    if (!(first.isLetter() || first == QLatin1Char('_')))
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return false;
    }
    return true;
}

// The elements of the tree under `node`, in document order.
void collectElements(const QDomNode& node, QList<QDomElement>& out)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement()) {
            // The parent is added before its children, which is the order in which a stream reader
            // meets the start tags; recordAttributeOrder pairs the two by position.
            out.append(child.toElement());
            collectElements(child, out);
        }
    }
}

// The element's attribute names: first those of `order` that it has, then
// the others by name.
QStringList orderedAttributeNames(const QDomElement& element, const QStringList* order)
{
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList rest;
    for (int i = 0; i < attributes.count(); ++i)
        rest.append(attributes.item(i).nodeName());
    QStringList names;
    if (order) {
        for (const QString& name : *order) {
            // Recorded names that the element no longer has are passed over. With attributes c, a,
            // b and the recorded order b, x, the result is b, a, c.
            if (rest.removeOne(name))
                names.append(name);
        }
    }
    std::sort(rest.begin(), rest.end());
    return names + rest;
}

// The version named in the data of an XML declaration; "1.0" without one.
QString declaredVersion(const QString& data)
{
    // Accepts either kind of quote: version='1.1' yields 1.1. The encoding is not taken over,
    // because the output is UTF-8 whatever the source was.
    const QRegularExpression version(QStringLiteral("version\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match = version.match(data);
    return match.hasMatch() ? match.captured(1) : QStringLiteral("1.0");
}

} // namespace

bool CGenericDS::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadFromText(file.readAll());
}

bool CGenericDS::LoadFromText(const QByteArray& text)
{
    QDomDocument document;
    if (!document.setContent(text))
        return false;
    if (document.documentElement().isNull())
        return false;
    // Replaced only after both checks have passed, and before the order is recorded, because that
    // step collects its elements from m_document.
    m_document = document;
    recordAttributeOrder(text);
    return true;
}

void CGenericDS::recordAttributeOrder(const QByteArray& text)
{
    m_attributeOrder.clear();
    QList<QDomElement> elements;
    collectElements(m_document, elements);
    QXmlStreamReader reader(text);
    // With namespace processing on, the reader would report xmlns declarations apart from the
    // attributes, and they would be missing from the recorded order.
    reader.setNamespaceProcessing(false);
    int index = 0;
    while (!reader.atEnd() && index < elements.size()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The index advances for each start tag, also for those skipped below, or all later
        // elements would be paired with the wrong tags.
        const QDomElement& element = elements.at(index++);
        const QXmlStreamAttributes attributes = reader.attributes();
        // An element without attributes needs no record. The name check refuses a pair that does
        // not belong together.
        if (attributes.isEmpty() || reader.qualifiedName() != element.tagName())
            continue;
        AttributeOrder order{element, {}};
        for (const QXmlStreamAttribute& attribute : attributes)
            order.names.append(attribute.qualifiedName().toString());
        m_attributeOrder.append(order);
    }
}

const QStringList* CGenericDS::attributeOrder(const QDomElement& element) const
{
    for (const AttributeOrder& order : m_attributeOrder) {
        // Compares node identity, not content, so two elements that look alike keep separate
        // orders. The search is linear in the number of recorded elements.
        if (order.element == element)
            return &order.names;
    }
    return nullptr;
}

bool CGenericDS::Save(const QString& path) const
{
    if (path.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed or short
    // write leaves the existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = ToText();
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QByteArray CGenericDS::ToText() const
{
    // A document type may carry declarations that the writer below cannot
    // repeat; such a document keeps the DOM's own text.
    if (!m_document.doctype().name().isEmpty())
        return m_document.toByteArray(4);
    QByteArray text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    // A std::function rather than auto, because the lambda calls itself by name for nested
    // elements.
    const std::function<void(const QDomNode&)> write = [&](const QDomNode& parent) {
        for (QDomNode node = parent.firstChild(); !node.isNull(); node = node.nextSibling()) {
            switch (node.nodeType()) {
            case QDomNode::ElementNode: {
                const QDomElement element = node.toElement();
                writer.writeStartElement(element.tagName());
                // An element without a record, such as a new one that got its attributes directly
                // through the DOM, has them written in name order.
                for (const QString& name : orderedAttributeNames(element, attributeOrder(element)))
                    writer.writeAttribute(name, element.attribute(name));
                write(element);
                writer.writeEndElement();
                break;
            }
            case QDomNode::TextNode:
                writer.writeCharacters(node.nodeValue());
                break;
            case QDomNode::CDATASectionNode:
                writer.writeCDATA(node.nodeValue());
                break;
            case QDomNode::CommentNode:
                writer.writeComment(node.nodeValue());
                break;
            case QDomNode::ProcessingInstructionNode: {
                const QDomProcessingInstruction instruction = node.toProcessingInstruction();
                // The declaration opens the text; the writer makes its own,
                // in UTF-8 as the text is.
                if (instruction.target() == QLatin1String("xml")) {
                    // Only a declaration that is the document's first node is written; a document
                    // loaded without one is saved without one.
                    if (parent.isDocument() && node == parent.firstChild())
                        writer.writeStartDocument(declaredVersion(instruction.data()));
                    break;
                }
                writer.writeProcessingInstruction(instruction.target(), instruction.data());
                break;
            }
            case QDomNode::EntityReferenceNode:
                writer.writeEntityReference(node.nodeName());
                break;
            // Node types not handled above are left out of the output.
            default:
                break;
            }
        }
    };
    write(m_document);
    writer.writeEndDocument();
    // The text ends with a line feed whether or not the writer has already put one there.
    if (!text.endsWith('\n'))
        text.append('\n');
    return text;
}

QDomElement CGenericDS::GetRoot() const
{
    return m_document.documentElement();
}

QList<QDomElement> CGenericDS::GetChildren(const QDomElement& parent)
{
    QList<QDomElement> children;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        children.append(e);
    return children;
}

QDomElement CGenericDS::GetChild(const QDomElement& parent, const QString& name)
{
    if (parent.isNull() || name.isEmpty())
        return QDomElement();
    return parent.firstChildElement(name);
}

QString CGenericDS::GetAttribute(const QDomElement& element, const QString& name, const QString& defaultValue)
{
    if (element.isNull() || !element.hasAttribute(name))
        return defaultValue;
    return element.attribute(name);
}

bool CGenericDS::GetValue(const QDomElement& element, QString& value)
{
    // An element with child elements has no single value. On failure `value` stays untouched; an
    // empty element succeeds with an empty text.
    if (element.isNull() || !element.firstChildElement().isNull())
        return false;
    value = element.text();
    return true;
}

bool CGenericDS::SetText(QDomElement element, const QString& text)
{
    if (element.isNull())
        return false;
    // Removes everything below the element, child elements and comments included. The first child
    // is fetched anew each time because removal detaches it from its siblings.
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    // An empty text leaves the element without children instead of adding an empty text node.
    if (!text.isEmpty())
        element.appendChild(element.ownerDocument().createTextNode(text));
    return true;
}

QDomElement CGenericDS::CreateElement(QDomElement parent, const QString& name)
{
    if (!isValidElementName(name))
        return QDomElement();
    QDomElement element = m_document.createElement(name);
    // A null parent asks for the root element. A document can have just one, so the call fails
    // with a null element when there is a root already.
    if (parent.isNull()) {
        if (!m_document.documentElement().isNull())
            return QDomElement();
        m_document.appendChild(element);
    } else {
        parent.appendChild(element);
    }
    return element;
}

QDomElement CGenericDS::CreateASRoot(const QString& name)
{
    if (!isValidElementName(name))
        return QDomElement();
    QDomDocument document;
    QDomElement root = document.createElement(name);
    document.appendChild(root);
    // The new tree is complete before it replaces the old one, and an invalid name has returned
    // earlier, so a refused call changes nothing. The recorded orders refer to elements of the old
    // tree and go with it.
    m_document = document;
    m_attributeOrder.clear();
    return root;
}

QDomElement CGenericDS::CreateChild(QDomElement parent, const QString& name)
{
    if (parent.isNull() || !isValidElementName(name))
        return QDomElement();
    // Created by the parent's own document, so it also works for an element that belongs to a tree
    // other than m_document. Unlike CreateElement, a null parent is refused here and does not mean
    // the root.
    QDomElement element = parent.ownerDocument().createElement(name);
    parent.appendChild(element);
    return element;
}

int CGenericDS::GetChildrenCount(const QDomElement& parent)
{
    int count = 0;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        ++count;
    return count;
}

QDomElement CGenericDS::GetChild(const QDomElement& parent, int index)
{
    if (index < 0)
        return QDomElement();
    QDomElement e = parent.firstChildElement();
    // Stops at the end of the list: index 2 with two children steps from the first to the second
    // to null, and the null element is returned.
    for (int i = 0; i < index && !e.isNull(); ++i)
        e = e.nextSiblingElement();
    return e;
}

bool CGenericDS::SetAttribute(QDomElement element, const QString& name, const QString& value)
{
    if (element.isNull())
        return false;
    // A changed value keeps the attribute's place; only a new name is recorded, after the known
    // ones. An element loaded with id and name that gets age is written as id, name, age.
    if (!element.hasAttribute(name)) {
        auto found = std::find_if(m_attributeOrder.begin(), m_attributeOrder.end(),
            [&](const AttributeOrder& order) { return order.element == element; });
        // The first attribute set on an element without a record starts one, so a newly built
        // element is written in the order of the calls.
        if (found == m_attributeOrder.end())
            m_attributeOrder.append(AttributeOrder{element, QStringList{name}});
        else if (!found->names.contains(name))
            found->names.append(name);
    }
    element.setAttribute(name, value);
    return true;
}

} // namespace Glimmet
