#include "src/Brovin/FrameworkGui/TipWidget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace serverframework {

CTipWidget::CTipWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TipWidget"));
    setWindowTitle(QCoreApplication::translate("TipWidget", "Form"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(15, 15, 15, 15);
    m_Label = new QLabel(this);
    m_Label->setObjectName(QStringLiteral("m_Label"));
    m_Label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    m_Label->setText(QCoreApplication::translate("TipWidget", "TextLabel"));
    layout->addWidget(m_Label);

    setAttribute(Qt::WA_TranslucentBackground);
    m_Label->setWordWrap(true);
    m_Label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_Label->adjustSize();
    m_Label->setText(QString());
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(240, 80);
}

void CTipWidget::setTipText(const QString& text) { m_Label->setText(text); }

QString CTipWidget::tipText() const { return m_Label->text(); }

void CTipWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 216));
    const int w = width();
    const int m = (height() - 12) / 2;
    painter.drawRoundedRect(QRectF(0, 0, w - 6, height()), 5.0, 5.0, Qt::AbsoluteSize);
    QPainterPath arrow;
    arrow.moveTo(w - 6, m);
    arrow.lineTo(w - 6, m + 12);
    arrow.lineTo(w, m + 6);
    arrow.closeSubpath();
    painter.drawPath(arrow);
}

} // namespace serverframework
