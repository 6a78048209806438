#include "src/Calvia/FW/shell/LineEditWithText.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace clientframework {

namespace {

// Room around the unit text.
constexpr int kSuffixPadding = 10;
constexpr int kLeftTextMargin = 4;

} // namespace

LineEditWithText::LineEditWithText(QWidget* parent) : Glimmet::CValidateLineEdit(parent)
{
    m_pSuffixLabel = new QLabel(this);
    m_pSuffixLabel->setFocusPolicy(Qt::NoFocus);
    fitSuffixLabel();
    m_pLayout = new QHBoxLayout(this);
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addStretch();
    m_pLayout->addWidget(m_pSuffixLabel);
    m_pLayout->setAlignment(Qt::AlignRight);
    // The right margin is the empty suffix's width and stays so: the typed
    // text keeps it whatever unit is set later.
    setTextMargins(kLeftTextMargin, 0, m_pSuffixLabel->width(), 0);
}

void LineEditWithText::fitSuffixLabel()
{
    m_pSuffixLabel->setFixedWidth(QFontMetrics(font()).horizontalAdvance(m_pSuffixLabel->text()) + kSuffixPadding);
}

void LineEditWithText::setSuffixText(const QString& text)
{
    m_pSuffixLabel->setText(text);
    fitSuffixLabel();
}

} // namespace clientframework
