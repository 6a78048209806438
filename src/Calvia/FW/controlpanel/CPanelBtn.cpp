/*
 * Switches a small tile between two looks as the pointer enters and leaves, each look being a
 * picture plus a style sheet for the whole frame. The hover style is built once in the constructor
 * from the skin then in force, so an existing tile does not follow a later change of skin. Both
 * pictures are kept at full size and fitted to the icon slot each time they are shown.
 */
#include "src/Calvia/FW/controlpanel/CPanelBtn.h"

#include <QtGui/QMouseEvent>

#include "platform/Glimmet/ColorManager.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "ui_CPanelBtn.h"

namespace clientframework {

const char* const CPanelBtn::kNormalStyle = "background:transparent;font-size:14px;";

CPanelBtn::CPanelBtn(QWidget* parent) : QFrame(parent), m_ui(new Ui::CPanelBtn)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_Hover);
    setStyleSheet(QLatin1String(kNormalStyle));
    const QString skin = CClientConfigManager::getInstance()->getSkin();
    m_strHoverStyle =
        QStringLiteral("background-color:%1;font-weight:bold;border:0px;border-radius:2px;font-size:14px;")
            .arg(Glimmet::CUiSingleton<Glimmet::CColorManager>::Instance()->getPanelBtnBgColor(
                     skin, Glimmet::CColorManager::EVENT_STATE_NORMAL),
                 0, QLatin1Char(' '));
}

CPanelBtn::~CPanelBtn()
{
    delete m_ui;
}

void CPanelBtn::setItemPixmap(const QPixmap& pixmap)
{
    m_pixmap = pixmap;
    showPixmap(m_pixmap);
}

void CPanelBtn::setHoverPixmap(const QPixmap& pixmap)
{
    // Only stored: the picture appears at the next enter event, even if the pointer is over the
    // tile now.
    m_hoverPixmap = pixmap;
}

void CPanelBtn::setItemName(const QString& name)
{
    m_ui->m_itemName->setText(name);
}

void CPanelBtn::showPixmap(const QPixmap& pixmap)
{
    // The icon slot is smaller than the skin's pictures may be: a larger
    // picture is shown scaled down to fit, never cut.
    const QSize slot = m_ui->m_itemPix->maximumSize();
    // Either side being too large triggers scaling: in a slot of 24 by 24, a picture of 48 by 24
    // becomes 24 by 12. A null picture takes the other branch and clears the icon.
    if (!pixmap.isNull() && (pixmap.width() > slot.width() || pixmap.height() > slot.height()))
        m_ui->m_itemPix->setPixmap(pixmap.scaled(slot, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_ui->m_itemPix->setPixmap(pixmap);
}

void CPanelBtn::enterEvent(QEvent* event)
{
    showPixmap(m_hoverPixmap);
    setStyleSheet(m_strHoverStyle);
    QFrame::enterEvent(event);
}

void CPanelBtn::leaveEvent(QEvent* event)
{
    showPixmap(m_pixmap);
    setStyleSheet(QLatin1String(kNormalStyle));
    QFrame::leaveEvent(event);
}

void CPanelBtn::mousePressEvent(QMouseEvent* event)
{
    // The signal goes out on the press, without waiting for the release; other buttons only reach
    // the base class.
    if (event->button() == Qt::LeftButton)
        emit SignalBtnClicked(m_iBtnNum);
    QFrame::mousePressEvent(event);
}

} // namespace clientframework
