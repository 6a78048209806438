/*
 * Ties a drag frame to its window and, on destruction, deletes a parentless frame widget.
 */
#include "src/Calvia/FW/shell/ClientWriterProperty.h"

#include <QtWidgets/QWidget>

namespace clientframework {

CClientWriterProperty::CClientWriterProperty(QObject* frame, QWidget* window, int windowType)
    : m_pFrame(frame), m_pWindow(window), m_iWindowType(windowType)
{
}

CClientWriterProperty::~CClientWriterProperty()
{
    // A released or already destroyed frame gives null here.
    auto* widget = qobject_cast<QWidget*>(m_pFrame.data());
    if (widget && !widget->parentWidget())
        delete widget;
}

} // namespace clientframework
