#include "src/Brovin/FrameworkGui/WaringDlg.h"

#include "src/Brovin/FrameworkGui/RCCLoadManager.h"
#include "src/Brovin/FrameworkGui/ui_WaringDlg.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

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
void CWaringDlg::setWaringText(const QString& text)
{
    m_waringText = text;
    m_ui->m_WaringText->setText(text);
    fitWaringText();
}

namespace {

// Pieces of a text that a word-wrapping label keeps on one line.
const QRegularExpression kBreaks(QStringLiteral("[\\s\\x{200B}]+"));

int widestPiece(const QString& text, const QFontMetrics& metrics)
{
    int widest = 0;
    for (const QString& piece : text.split(kBreaks, Qt::SkipEmptyParts))
        widest = qMax(widest, metrics.horizontalAdvance(piece));
    return widest;
}

} // namespace

void CWaringDlg::fitWaringText()
{
    // The form's room for the message is one or two short lines; a longer
    // text (a refusal naming a folder and its reason) makes the dialog grow
    // until the whole text shows, never beyond the screen. A path wider than
    // that may break after each of its separators.
    QLabel* label = m_ui->m_WaringText;
    ensurePolished();
    label->ensurePolished();
    if (layout())
        layout()->activate();
    const int roomWidth = label->contentsRect().width();
    if (roomWidth <= 0)
        return;
    const QFontMetrics metrics(label->font());
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    const int otherWidth = width() - roomWidth;
    const int widest = qMax(roomWidth, screenWidth * 4 / 5 - otherWidth);
    int longest = widestPiece(label->text(), metrics);
    if (longest > widest) {
        QString breakable = m_waringText;
        breakable.replace(QLatin1Char('/'), QStringLiteral("/\u200B"));
        label->setText(breakable);
        longest = widestPiece(breakable, metrics);
    }
    const int wantedWidth = qBound(roomWidth, longest + 1, widest);
    const int extraWidth = wantedWidth - roomWidth;
    const int wantedHeight = label->heightForWidth(label->width() + extraWidth);
    const int extraHeight = qMax(0, wantedHeight - label->height());
    if (extraWidth <= 0 && extraHeight <= 0)
        return;
    label->setFixedHeight(label->height() + extraHeight);
    setFixedSize(width() + extraWidth, height() + extraHeight);
}

void CWaringDlg::hideCancelButton(bool hide) { m_ui->m_CloseBtn->setVisible(!hide); }
QString CWaringDlg::title() const { return m_ui->label->text(); }
QString CWaringDlg::waringText() const
{
    return m_waringText;
}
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
