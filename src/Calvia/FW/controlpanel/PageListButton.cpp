/*
 * Provides checkable page buttons that report clicks with their page number, and a row that lays
 * buttons out between two stretching spacers. The order of the add calls is the order on screen.
 * The row owns both spacers and reuses them after clearButtons.
 */
#include "src/Calvia/FW/controlpanel/PageListButton.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QSpacerItem>

namespace clientframework {

CPageButton::CPageButton(unsigned page, QWidget* parent) : QToolButton(parent), m_uPage(page)
{
    setMinimumSize(24, 24);
    setMaximumSize(24, 24);
    setCheckable(true);
    connect(this, &QToolButton::clicked, this, &CPageButton::OnSignalClicked);
}

void CPageButton::OnSignalClicked()
{
    emit SignalPageButtonClicked(m_uPage);
}

CPageListButton::CPageListButton(QWidget* parent)
    : QWidget(parent),
      m_pLayout(new QHBoxLayout(this)),
      m_pLeftSpacer(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum)),
      m_pRightSpacer(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum))
{
}

CPageListButton::~CPageListButton()
{
    // The box would delete the spacers it holds.
    m_pLayout->removeItem(m_pLeftSpacer);
    m_pLayout->removeItem(m_pRightSpacer);
    delete m_pLeftSpacer;
    delete m_pRightSpacer;
}

void CPageListButton::addLeftSpacer()
{
    m_pLayout->addItem(m_pLeftSpacer);
}

void CPageListButton::addButton(QWidget* button)
{
    m_pLayout->addWidget(button);
    // A button used again was hidden by clearButtons, so it needs an explicit show.
    button->show();
}

void CPageListButton::addRightSpacer()
{
    m_pLayout->addItem(m_pRightSpacer);
}

void CPageListButton::clearButtons()
{
    // Takes out spacers as well as buttons. A button loses only its layout item; the widget itself
    // is hidden, not deleted.
    while (QLayoutItem* item = m_pLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            delete item;
        }
        // Spacers are kept for the next fill.
    }
}

} // namespace clientframework
