/*
 * Keeps a current page and a page total and sets five child controls from them. Changes to either
 * number end in refresh(), which redraws the text and the enabled states. The buttons go through
 * ShowSelectedPage, the one place that emits SignalShowPage; SetPageInfo and HideAllPage change
 * the numbers without a signal. A total has to be set first, since ShowSelectedPage does nothing
 * while it is 0.
 */
#include "platform/Glimmet/PageInfo.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace Glimmet {

CPageInfo::CPageInfo(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);
    layout->addStretch();
    auto button = [this, layout](Qt::ArrowType arrow, const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setArrowType(arrow);
        b->setAutoRaise(true);
        layout->addWidget(b);
        return b;
    };
    m_pFirst = button(Qt::UpArrow, "pageFirst");
    m_pFirst->setArrowType(Qt::NoArrow);
    m_pFirst->setText(QStringLiteral("|<"));
    m_pPrevious = button(Qt::LeftArrow, "pagePrevious");
    m_pText = new QLabel(this);
    m_pText->setObjectName(QStringLiteral("pageText"));
    layout->addWidget(m_pText);
    m_pNext = button(Qt::RightArrow, "pageNext");
    m_pLast = button(Qt::NoArrow, "pageLast");
    m_pLast->setText(QStringLiteral(">|"));
    connect(m_pFirst, &QToolButton::clicked, this, [this] { ShowSelectedPage(1); });
    connect(m_pPrevious, &QToolButton::clicked, this, [this] {
        // The numbers are unsigned: without this test, 0 - 1 would wrap to a huge page and be
        // clamped to the last one.
        if (m_current > 1)
            ShowSelectedPage(m_current - 1);
    });
    connect(m_pNext, &QToolButton::clicked, this, [this] {
        if (m_current < m_total)
            ShowSelectedPage(m_current + 1);
    });
    connect(m_pLast, &QToolButton::clicked, this, [this] { ShowSelectedPage(m_total); });
    // Has to come last, because refresh() uses the five controls made above.
    HideAllPage();
}

void CPageInfo::SetPageInfo(unsigned int totalPages)
{
    m_total = totalPages;
    // Only ever lowers the page: 7 of 9 becomes 4 of 4 when the total drops to 4.
    if (m_current > m_total)
        m_current = m_total;
    refresh();
}

void CPageInfo::ShowSelectedPage(unsigned int page)
{
    if (m_total == 0)
        return;
    // Clamped to 1..m_total: with 5 pages, 0 gives 1 and 9 gives 5.
    m_current = page < 1 ? 1 : (page > m_total ? m_total : page);
    refresh();
    emit SignalShowPage(m_current);
}

void CPageInfo::HideAllPage()
{
    m_total = 0;
    m_current = 0;
    refresh();
}

QString CPageInfo::GetPageText() const
{
    return QStringLiteral("%1 / %2").arg(m_current).arg(m_total);
}

void CPageInfo::refresh()
{
    const bool any = m_total > 0;
    for (QWidget* w : { static_cast<QWidget*>(m_pFirst), static_cast<QWidget*>(m_pPrevious),
             static_cast<QWidget*>(m_pText), static_cast<QWidget*>(m_pNext), static_cast<QWidget*>(m_pLast) })
        w->setVisible(any);
    m_pText->setText(GetPageText());
    m_pFirst->setEnabled(m_current > 1);
    m_pPrevious->setEnabled(m_current > 1);
    m_pNext->setEnabled(m_current < m_total);
    m_pLast->setEnabled(m_current < m_total);
}

} // namespace Glimmet
