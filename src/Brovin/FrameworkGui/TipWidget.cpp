/*
 * Shows a caller's text in a dark bubble with an arrow on its right edge. The label from the form
 * holds the text and is its only store, so changeEvent has to carry it across a retranslation.
 * paintEvent derives the whole shape from the current widget size.
 */
#include "src/Brovin/FrameworkGui/TipWidget.h"

#include "src/Brovin/FrameworkGui/ui_TipWidget.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace serverframework {

CTipWidget::CTipWidget(QWidget* parent) : QWidget(parent), m_ui(new Ui::TipWidget)
{
    m_ui->setupUi(this);
    // The bubble paints its own rounded face and arrow.
    setAttribute(Qt::WA_TranslucentBackground);
    m_ui->m_Label->setText(QString());
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
}

// The form object is no QObject child, so it is deleted here; the widgets it points to belong to
// this widget.
CTipWidget::~CTipWidget() { delete m_ui; }

void CTipWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The tip is the caller's text; it stays.
        const QString tip = m_ui->m_Label->text();
        m_ui->retranslateUi(this);
        m_ui->m_Label->setText(tip);
    }
    QWidget::changeEvent(event);
}

void CTipWidget::setTipText(const QString& text) { m_ui->m_Label->setText(text); }

QString CTipWidget::tipText() const { return m_ui->m_Label->text(); }

void CTipWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 216));
    const int w = width();
    // Top of the 12-pixel arrow, centred vertically: a height of 40 gives 14, so the arrow spans
    // 14 to 26 with its tip at 20.
    const int m = (height() - 12) / 2;
    // The face stops 6 pixels short of the right edge to leave room for the arrow.
    painter.drawRoundedRect(QRectF(0, 0, w - 6, height()), 5.0, 5.0, Qt::AbsoluteSize);
    QPainterPath arrow;
    arrow.moveTo(w - 6, m);
    arrow.lineTo(w - 6, m + 12);
    arrow.lineTo(w, m + 6);
    arrow.closeSubpath();
    painter.drawPath(arrow);
}

} // namespace serverframework
