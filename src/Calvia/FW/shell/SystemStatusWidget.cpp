/*
 * Wraps the form's one network label and passes the icon mode on to it, at construction and later.
 */
#include "src/Calvia/FW/shell/SystemStatusWidget.h"

#include "src/Calvia/FW/shell/NetLabel.h"
#include "ui_CSystemStatusWidget.h"

namespace clientframework {

CSystemStatusWidget::CSystemStatusWidget(QWidget* parent, int iconMode)
    : QWidget(parent), m_ui(new Ui::CSystemStatusWidget)
{
    m_ui->setupUi(this);
    // setupUi() creates the label, so the mode can only be set after it.
    m_ui->pNetStatus->setIconMode(iconMode);
}

CSystemStatusWidget::~CSystemStatusWidget()
{
    delete m_ui;
}

void CSystemStatusWidget::setIconMode(int mode)
{
    m_ui->pNetStatus->setIconMode(mode);
}

CNetLabel* CSystemStatusWidget::netLabelForTesting() const
{
    return m_ui->pNetStatus;
}

} // namespace clientframework
