/*
 * Lays out a word-wrapped text beside one button and forwards the button's click as signalKnow,
 * without hiding itself.
 */
#include "platform/Glimmet/BubbleTip.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace Glimmet {

CBubbleTip::CBubbleTip(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("CBubbleTip"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    m_pText = new QLabel(this);
    m_pText->setWordWrap(true);
    m_pKnow = new QPushButton(this);
    layout->addWidget(m_pText, 1);
    layout->addWidget(m_pKnow);
    connect(m_pKnow, &QPushButton::clicked, this, &CBubbleTip::signalKnow);
    retranslate();
}

void CBubbleTip::SetText(const QString& text)
{
    m_pText->setText(text);
    // The frame resizes itself to the new text, as no outer layout need do it.
    adjustSize();
}

QString CBubbleTip::GetText() const
{
    return m_pText->text();
}

void CBubbleTip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QFrame::changeEvent(event);
}

void CBubbleTip::retranslate()
{
    // tr() shows this key itself when no translation is installed.
    m_pKnow->setText(tr("IKnow"));
}

} // namespace Glimmet
