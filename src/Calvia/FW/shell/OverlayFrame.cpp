/*
 * Shows one content widget in a sliding panel and keeps in m_bShown whether it is out, so a
 * repeated show or hide does nothing. setContent must come before onShowFrame, which does nothing
 * without content. The shade, when there is one, is shown and hidden together with the panel.
 */
#include "src/Calvia/FW/shell/OverlayFrame.h"

#include "platform/Glimmet/Animation.h"
#include "platform/Glimmet/ShadeFrame.h"
#include "ui_UiOverlayFrame.h"

namespace clientframework {

COverlayFrame::COverlayFrame(Glimmet::CShadeFrame* shade, QWidget* host)
    : QFrame(host), m_ui(new Ui::UiOverlayFrame), m_pShade(shade), m_pHost(host)
{
    const QString name = objectName();
    m_ui->setupUi(this);
    // The form names the panel only when it has no name of its own.
    if (!name.isEmpty())
        setObjectName(name);
    connect(m_ui->m_pCloseBtn, &QToolButton::clicked, this, &COverlayFrame::onHideFrame);
    onHideFrame();
    // Hiding explicitly keeps this child from appearing when its host is shown.
    hide();
}

COverlayFrame::~COverlayFrame()
{
    delete m_ui;
}

bool COverlayFrame::isTitleRowShownForTesting() const
{
    return !m_ui->m_pTitleWidget->isHidden();
}

void COverlayFrame::setContent(const QString& title, QWidget* content)
{
    if (!content)
        return;
    m_ui->m_pTitleWidget->setVisible(!title.isEmpty());
    if (!title.isEmpty())
        m_ui->m_pTitleLabel->setText(title);
    if (QWidget* old = m_ui->m_pStackedWidget->widget(0)) {
        if (old != content) {
            m_ui->m_pStackedWidget->removeWidget(old);
            // removeWidget leaves the page a child of the stack, so without this the panel would
            // delete it along with itself.
            old->setParent(nullptr);
            old->hide();
        }
    }
    m_pContent = content;
    if (m_ui->m_pStackedWidget->indexOf(content) < 0)
        m_ui->m_pStackedWidget->addWidget(content);
    if (m_bShown)
        content->show();
}

void COverlayFrame::onShowFrame()
{
    if (m_bShown || !m_pContent || !m_pHost)
        return;
    m_pContent->show();
    m_ui->m_pStackedWidget->update();
    if (m_pShade) {
        m_pShade->show();
        m_pShade->raise();
        m_pShade->showShade();
    }
    show();
    // Raised after the shade, so the panel lies above the dimmed area.
    raise();
    ++m_iSlides;
    Glimmet::rightSlideAnimation(this, m_iSlideMilliseconds);
    m_bShown = true;
}

void COverlayFrame::onHideFrame()
{
    if (!m_bShown)
        return;
    lower();
    hide();
    if (m_pContent)
        m_pContent->hide();
    if (m_pShade) {
        m_pShade->hideShade();
        m_pShade->lower();
        m_pShade->hide();
    }
    // Cleared before the signal, so a slot may call onShowFrame again.
    m_bShown = false;
    emit signalHide();
}

void COverlayFrame::alignToHost()
{
    // A host 1000 wide and a panel 300 wide give x 700.
    if (m_bShown && m_pHost)
        move(m_pHost->width() - width(), y());
}

} // namespace clientframework
