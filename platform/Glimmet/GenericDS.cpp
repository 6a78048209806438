#include "platform/Glimmet/GenericDS.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtXml/QDomNode>
#include <QtXml/QDomText>

namespace Glimmet {

namespace {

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
    m_document = document;
    return true;
}

bool CGenericDS::Save(const QString& path) const
{
    if (path.isEmpty())
        return false;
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
    return m_document.toByteArray(4);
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
    if (element.isNull() || !element.firstChildElement().isNull())
        return false;
    value = element.text();
    return true;
}

bool CGenericDS::SetText(QDomElement element, const QString& text)
{
    if (element.isNull())
        return false;
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    if (!text.isEmpty())
        element.appendChild(element.ownerDocument().createTextNode(text));
    return true;
}

QDomElement CGenericDS::CreateElement(QDomElement parent, const QString& name)
{
    if (!isValidElementName(name))
        return QDomElement();
    QDomElement element = m_document.createElement(name);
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
    m_document = document;
    return root;
}

QDomElement CGenericDS::CreateChild(QDomElement parent, const QString& name)
{
    if (parent.isNull() || !isValidElementName(name))
        return QDomElement();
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
    for (int i = 0; i < index && !e.isNull(); ++i)
        e = e.nextSiblingElement();
    return e;
}

bool CGenericDS::SetAttribute(QDomElement element, const QString& name, const QString& value)
{
    if (element.isNull())
        return false;
    element.setAttribute(name, value);
    return true;
}

} // namespace Glimmet
