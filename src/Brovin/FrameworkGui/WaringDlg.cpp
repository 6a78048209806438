#include "src/Brovin/FrameworkGui/WaringDlg.h"

#include "src/Brovin/FrameworkGui/RCCLoadManager.h"
#include "src/Brovin/FrameworkGui/ui_WaringDlg.h"

#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace serverframework {

CWaringDlg::CWaringDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint), m_ui(new Ui::WaringDlg)
{
    m_ui->setupUi(this);
    connect(m_ui->m_TitleCloseBtn, &QPushButton::clicked, this, &CWaringDlg::onCancelBtnClicked);
    connect(m_ui->m_CloseBtn, &QPushButton::clicked, this, &CWaringDlg::onCancelBtnClicked);
    connect(m_ui->m_ConfirmBtn, &QPushButton::clicked, this, &CWaringDlg::onConfirmBtnClcked);
    // Rendered from the skin's vector image at the label's size.
    m_ui->m_icon->setPixmap(QIcon(QStringLiteral(":/FrameworkGui/TrayIcon/Image/confirm_Icon.svg")).pixmap(40, 40));
    setStyleSheet(loadStyleSheets({QStringLiteral("ServerFramework.qss")}, QStringLiteral(":/Qss/Qss/")));
}

CWaringDlg::~CWaringDlg() { delete m_ui; }

void CWaringDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // The title and the message are the caller's; only the form's own
        // texts change.
        const QString title = m_ui->label->text();
        const QString message = m_ui->m_WaringText->text();
        m_ui->retranslateUi(this);
        m_ui->label->setText(title);
        m_ui->m_WaringText->setText(message);
    }
    QDialog::changeEvent(event);
}

void CWaringDlg::setTitle(const QString& title) { m_ui->label->setText(title); }
void CWaringDlg::setWaringText(const QString& text) { m_ui->m_WaringText->setText(text); }
void CWaringDlg::hideCancelButton(bool hide) { m_ui->m_CloseBtn->setVisible(!hide); }
QString CWaringDlg::title() const { return m_ui->label->text(); }
QString CWaringDlg::waringText() const { return m_ui->m_WaringText->text(); }
void CWaringDlg::onCancelBtnClicked() { reject(); }
void CWaringDlg::onConfirmBtnClcked() { accept(); }

void CWaringDlg::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragOffset = pos() - event->globalPos();
        m_dragging = true;
    }
}

void CWaringDlg::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPos() + m_dragOffset);
}

void CWaringDlg::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    m_dragOffset = QPoint(-1, -1);
}

} // namespace serverframework
