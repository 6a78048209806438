/*
 * Covers a host widget with an error picture and a message, keeping its own copy of the text apart
 * from the label's.
 */
#include "src/Calvia/FW/playwindow/LiveViewEventTip.h"

#include "src/Calvia/FW/playwindow/TilePictures.h"
#include "src/Calvia/FW/playwindow/ui_LiveViewEventTip.h"

CLiveViewEventTip::CLiveViewEventTip(QWidget* host)
    : QFrame(host)
    , m_pHost(host)
    , m_ui(std::make_unique<Ui::LiveViewEventTip>())
{
    InitTilePictures();
    m_ui->setupUi(this);
    hide();
}

CLiveViewEventTip::~CLiveViewEventTip() = default;

void CLiveViewEventTip::SetTipText(const QString& text)
{
    m_strTipText = text;
    // The empty text is already stored, so GetTipText turns empty while the label, and with it
    // GetShownText, keeps the last message.
    if (text.isEmpty()) {
        return;
    }
    m_ui->m_pLabel_Info->setText(text);
    m_ui->m_pLabel_Info->setToolTip(text);
    m_ui->m_pLabel_Info->adjustSize();
    FitToHost();
    update();
}

void CLiveViewEventTip::ClearTip()
{
    m_strTipText.clear();
    m_ui->m_pLabel_Info->clear();
    m_ui->m_pLabel_Info->setToolTip(QString());
    hide();
}

void CLiveViewEventTip::UpdateTipLayout()
{
    m_ui->m_pLabel_Info->adjustSize();
    if (m_strTipText.isEmpty()) {
        hide();
    }
    FitToHost();
    update();
}

QString CLiveViewEventTip::GetShownText() const
{
    return m_ui->m_pLabel_Info->text();
}

void CLiveViewEventTip::FitToHost()
{
    if (m_pHost) {
        setGeometry(1, 1, m_pHost->width() - 2, m_pHost->height() - 2);
    }
    QLabel* picture = m_ui->m_pLabel_Pic;
    // For a 320x240 host the tip is 318x238, so a 100x80 picture lands at (109, 54).
    picture->move((width() - picture->width()) / 2, (height() - picture->height()) / 2 - 25);
}

void CLiveViewEventTip::paintEvent(QPaintEvent* event)
{
    // Fitting again on each paint catches host sizes that no UpdateTipLayout call reported.
    FitToHost();
    QFrame::paintEvent(event);
}
