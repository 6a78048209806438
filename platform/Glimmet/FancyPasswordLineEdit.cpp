/*
 * A password field with a flat picture button laid over its left end. The button is a plain child
 * outside any layout, so the resize handler places it by hand and the left text margin keeps the
 * text clear of it. Focus events go to the base class first and are then reported as signals.
 */
#include "platform/Glimmet/FancyPasswordLineEdit.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QIcon>
#include <QtWidgets/QPushButton>

namespace Glimmet {

namespace {
constexpr int kLeftBtnSize = 30;
constexpr int kTextLeftMargin = 26;
} // namespace

CFancyPasswordLineEdit::CFancyPasswordLineEdit(QWidget* parent)
    : CPasswordLineEdit(parent)
{
    m_pLeftBtn = new QPushButton(this);
    m_pLeftBtn->setObjectName(QStringLiteral("GlimmetPasswordLeftBtn"));
    m_pLeftBtn->setFixedSize(kLeftBtnSize, kLeftBtnSize);
    m_pLeftBtn->setFocusPolicy(Qt::NoFocus);
    m_pLeftBtn->setFlat(true);
    m_pLeftBtn->setCursor(Qt::ArrowCursor);
    m_pLeftBtn->hide();
}

void CFancyPasswordLineEdit::SetLeftBtnPixmap(const QString& picture, bool visible)
{
    m_pLeftBtn->setIcon(QIcon(picture));
    m_pLeftBtn->setIconSize(QSize(kLeftBtnSize - 6, kLeftBtnSize - 6));
    m_pLeftBtn->setVisible(visible);
    const QMargins m = textMargins();
    setTextMargins(visible ? kTextLeftMargin : 0, m.top(), m.right(), m.bottom());
}

void CFancyPasswordLineEdit::focusInEvent(QFocusEvent* event)
{
    CPasswordLineEdit::focusInEvent(event);
    emit SignalFocusIn();
}

void CFancyPasswordLineEdit::focusOutEvent(QFocusEvent* event)
{
    CPasswordLineEdit::focusOutEvent(event);
    emit SignalFocusOut();
}

void CFancyPasswordLineEdit::resizeEvent(QResizeEvent* event)
{
    CPasswordLineEdit::resizeEvent(event);
    // Centred vertically: a field 40 pixels high puts the button at y = 5. A field lower than the
    // button gives 0 instead of a negative offset.
    m_pLeftBtn->move(1, qMax(0, (height() - kLeftBtnSize) / 2));
}

} // namespace Glimmet
