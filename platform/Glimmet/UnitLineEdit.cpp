/*
 * Lays a label over the right end of the line edit and widens the right text margin by the label's
 * width. Each resize runs the same placement again, since the label stands outside any layout.
 */
#include "platform/Glimmet/UnitLineEdit.h"

#include <QtWidgets/QLabel>

namespace Glimmet {

namespace {
constexpr int kUnitPadding = 8;
}

CUnitLineEdit::CUnitLineEdit(QWidget* parent)
    : CLineEdit(parent)
    , m_pUnit(new QLabel(this))
{
    m_pUnit->setObjectName(QStringLiteral("GlimmetUnitText"));
    m_pUnit->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pUnit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::editingFinished, this, [this] { emit SignalEditingFinished(text()); });
}

void CUnitLineEdit::setUnitText(const QString& unit)
{
    m_pUnit->setText(unit);
    // A unit 12 pixels wide gives a margin of 20; the label then ends 4 pixels short of the right
    // edge.
    const int width = unit.isEmpty() ? 0 : m_pUnit->fontMetrics().horizontalAdvance(unit) + kUnitPadding;
    setTextMargins(0, 0, width, 0);
    m_pUnit->setGeometry(width ? this->width() - width - kUnitPadding / 2 : 0, 0, width, height());
}

QString CUnitLineEdit::unitText() const { return m_pUnit->text(); }

void CUnitLineEdit::resizeEvent(QResizeEvent* event)
{
    CLineEdit::resizeEvent(event);
    setUnitText(m_pUnit->text());
}

} // namespace Glimmet
