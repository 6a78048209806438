/*
 * Paints two rows of key hints on a translucent frameless dialog and hides it again by a
 * single-shot timer. Showing the widget starts the timer, so the owner has only to call show().
 * All positions are computed from font metrics on each paint.
 */
#include "src/Calvia/FW/mainview/FullScreenNotifyWidget.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

namespace clientframework {

CFullScreenNotifyWidget::CFullScreenNotifyWidget(QWidget* parent)
    : QDialog(parent)
{
    setFixedSize(400, 300);
    setObjectName(QStringLiteral("qorm_FullScreenNotifyWidget"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    m_pTimer->setInterval(kShownMs);
    connect(m_pTimer, &QTimer::timeout, this, &QWidget::hide);
}

void CFullScreenNotifyWidget::setShownMsForTesting(int ms)
{
    m_pTimer->setInterval(ms);
}

void CFullScreenNotifyWidget::showEvent(QShowEvent* event)
{
    // start() on a running timer begins the interval anew, so a notice shown again stays for the
    // full time.
    m_pTimer->start();
    QDialog::showEvent(event);
}

void CFullScreenNotifyWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPoint c = rect().center();
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), QColor(0, 0, 0, 100));

    painter.setPen(QPen(QColor(255, 255, 255, 255), 1));
    QFont font(QStringLiteral("Microsoft YaHei"));
    font.setPixelSize(24);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int h = metrics.height();
    const auto w = [&metrics](const QString& s) { return metrics.horizontalAdvance(s); };
    const QString esc = QStringLiteral("ESC");
    const QString ctrl = QStringLiteral("Ctrl");
    const QString plus = QStringLiteral(" + ");
    const QString l = QStringLiteral("L");
    const QString q = tr("QuitFullScreen");
    const QString k = tr("Locked");

    // Both rows start at the same x, so a long text moves both left.
    const int half = (w(esc + q) + 22) / 2;
    // The 22 covers the box margin of 10, the gap of 10 and 2 spare pixels. In the 400 by 300
    // widget the centre is (199, 149); with 178 for the two texts, half is 100 and x0 is 99.
    const int x0 = c.x() - half;

    // The upper row ends 8 pixels above the centre and the lower starts 8 below: with h = 32, y1
    // is 105, the row ends at 141 and y2 is 157.
    const int y1 = c.y() - h - 12;
    const QRect escBox(x0, y1, w(esc) + 10, h + 4);
    painter.drawRect(escBox);
    painter.drawText(escBox, Qt::AlignCenter, esc);
    painter.drawText(QRect(x0 + w(esc) + 20, y1, w(q), h + 4), Qt::AlignCenter, q);

    const int y2 = c.y() + 8;
    const QRect ctrlBox(x0, y2, w(ctrl) + 10, h + 4);
    painter.drawRect(ctrlBox);
    painter.drawText(ctrlBox, Qt::AlignCenter, ctrl);
    painter.drawText(QRect(x0 + w(ctrl) + 10, y2, w(plus) + 10, h + 4), Qt::AlignCenter, plus);
    const QRect lBox(x0 + w(ctrl) + w(plus) + 20, y2, w(l) + 10, h + 4);
    painter.drawRect(lBox);
    painter.drawText(lBox, Qt::AlignCenter, l);
    // The L box ends at +30; starting at +35 with 5 pixels of margin leaves the same gap of 10 as
    // in the first row.
    painter.drawText(QRect(x0 + w(ctrl) + w(plus) + w(l) + 35, y2, w(k) + 10, h + 4), Qt::AlignCenter, k);
    // A widget takes one active painter at a time, so this one ends before the base handler runs.
    painter.end();

    QDialog::paintEvent(event);
}

} // namespace clientframework
