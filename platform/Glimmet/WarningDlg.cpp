/*
 * Builds a dialog with a picture beside a wrapping text and offers static calls that show it
 * modally. Each of these calls makes a dialog on the stack, fills it through SetMessage(), runs
 * exec() and turns the result into its answer. Pictures come from getPixmap(), which paints a
 * coloured disc and lets drawMark() put a white sign on it; the caller passes such a picture in,
 * as the dialog picks none itself.
 */
#include "platform/Glimmet/WarningDlg.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/Label.h"
#include "platform/Glimmet/SecondaryButton.h"

namespace Glimmet {

namespace {

constexpr int kPixmapSize = 40;
constexpr int kDialogWidth = 400;
constexpr int kDialogMinHeight = 200;

// Draws the sign of a type in pixel coordinates of the 40 by 40 picture, so a change of
// kPixmapSize needs new numbers here. The round cap makes drawPoint() a dot 4 pixels wide.
void drawMark(QPainter& p, int type)
{
    QPen pen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (type) {
    case CWarningDlg::kPixmapSuccess: {
        QPainterPath tick;
        tick.moveTo(11, 21);
        tick.lineTo(18, 28);
        tick.lineTo(30, 13);
        p.drawPath(tick);
        break;
    }
    case CWarningDlg::kPixmapError:
        p.drawLine(13, 13, 27, 27);
        p.drawLine(27, 13, 13, 27);
        break;
    case CWarningDlg::kPixmapWarning:
        p.drawLine(20, 10, 20, 23);
        p.drawPoint(20, 30);
        break;
    case CWarningDlg::kPixmapQuestion: {
        QPainterPath hook;
        hook.moveTo(14, 15);
        // The first curve arches from the left end over to (27, 15); the second bends back to the
        // middle and stops at y 25, above the dot at y 31.
        hook.cubicTo(14, 7, 27, 7, 27, 15);
        hook.cubicTo(27, 20, 20, 20, 20, 25);
        p.drawPath(hook);
        p.drawPoint(20, 31);
        break;
    }
    case CWarningDlg::kPixmapInformation:
        p.drawPoint(20, 11);
        p.drawLine(20, 18, 20, 30);
        break;
    default:
        break;
    }
}

} // namespace

CWarningDlg::CWarningDlg(QWidget* parent)
    : CBaseDialogWithBottom(parent)
{
    setObjectName(QStringLiteral("GlimmetWarningDlg"));
    SetCloseBtnVisible(true);
    auto* row = new QHBoxLayout(GetSetUpUiWidget());
    row->setContentsMargins(32, 16, 32, 16);
    row->setSpacing(16);
    m_pPixmapLabel = new CLabel(GetSetUpUiWidget());
    m_pPixmapLabel->setObjectName(QStringLiteral("GlimmetWarningPixmap"));
    m_pPixmapLabel->setFixedSize(kPixmapSize, kPixmapSize);
    m_pTextLabel = new CLabel(GetSetUpUiWidget());
    m_pTextLabel->setObjectName(QStringLiteral("GlimmetWarningText"));
    m_pTextLabel->setWordWrap(true);
    m_pTextLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pTextLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(m_pPixmapLabel, 0, Qt::AlignTop);
    row->addWidget(m_pTextLabel, 1);
    setFixedWidth(kDialogWidth);
    setMinimumHeight(kDialogMinHeight);
}

CWarningDlg::~CWarningDlg() = default;

void CWarningDlg::SetMessage(const QString& title, const QString& text, const QPixmap& pixmap)
{
    SetTitle(title);
    m_pTextLabel->setText(text);
    m_pPixmapLabel->setPixmap(pixmap);
    // A hidden label takes no room in the row, so a message without a picture starts at the left
    // margin.
    m_pPixmapLabel->setVisible(!pixmap.isNull());
}

QString CWarningDlg::GetMessage() const
{
    return m_pTextLabel->text();
}

void CWarningDlg::ShowMessageInfo(const QString& title, const QString& text, QWidget* parent, const QPixmap& pixmap)
{
    CWarningDlg dialog(parent);
    dialog.SetMessage(title, text, pixmap);
    dialog.GetCancelBtn()->hide();
    dialog.exec();
}

int CWarningDlg::CheckMessageInfo(const QString& title, const QString& text, QWidget* parent, const QPixmap& pixmap)
{
    CWarningDlg dialog(parent);
    dialog.SetMessage(title, text, pixmap);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

int CWarningDlg::CheckMessageInfo(
    const QString& title, const QString& text, const QString& confirmText, QWidget* parent, const QPixmap& pixmap)
{
    CWarningDlg dialog(parent);
    dialog.SetMessage(title, text, pixmap);
    dialog.GetConfirmBtn()->setText(confirmText);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

QPixmap CWarningDlg::getPixmap(int type)
{
    QColor colour;
    switch (type) {
    case kPixmapSuccess:
        colour = QColor(0x3B, 0xCD, 0x8D);
        break;
    case kPixmapError:
        colour = QColor(0xF5, 0x25, 0x2C);
        break;
    case kPixmapWarning:
    case kPixmapQuestion:
        colour = QColor(0xFF, 0xA1, 0x18);
        break;
    case kPixmapInformation:
        colour = QColor(0x2F, 0x8C, 0xEB);
        break;
    default:
        // Leaves before a painter is opened; SetMessage() hides the picture label for this null
        // pixmap.
        return QPixmap();
    }
    QPixmap pixmap(kPixmapSize, kPixmapSize);
    // A new pixmap has undefined contents; without the fill the corners around the disc could show
    // anything.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // One pixel is left free on each side, giving a disc 38 wide whose smoothed edge is not cut
    // off.
    p.drawEllipse(QRectF(1, 1, kPixmapSize - 2, kPixmapSize - 2));
    // Must follow the disc, which would otherwise cover the sign.
    drawMark(p, type);
    return pixmap;
}

} // namespace Glimmet
