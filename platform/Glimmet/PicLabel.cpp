/*
 * Draws the cells of a picture list and passes their mouse input to that list. A cell does not
 * select itself: a left press reports the id, and the list answers by calling SetSelected. A
 * picture arrives as a pixmap or is read from a file, and once a pixmap is set paintEvent leaves
 * out the busy arc, whatever the waiting counter says.
 */
#include "platform/Glimmet/PicLabel.h"

#include <algorithm>

#include <QtGui/QImageReader>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>

#include "platform/Glimmet/PicLabelList.h"

namespace Glimmet {

namespace {
// Room the frame takes on each side.
constexpr int kFrame = 2;
// Degrees the busy arc turns per step of the waiting counter.
constexpr int kArcStep = 30;
} // namespace

CPicBaseLabel::CPicBaseLabel(uint id, const QString& key, int width, int height, CPicLabelList* list)
    : QLabel(list)
    , m_id(id)
    , m_key(key)
    , m_list(list)
{
    setObjectName(QStringLiteral("picLabel"));
    setFixedSize(width, height);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    setLineWidth(kFrame);
    // Gives the frame its unselected colour from the start.
    SetSelected(false);
}

CPicBaseLabel::~CPicBaseLabel() = default;

void CPicBaseLabel::SetWaitingCount(int count)
{
    m_waiting = std::max(0, count);
    update();
}

void CPicBaseLabel::SetSelected(bool selected)
{
    m_selected = selected;
    setProperty("selected", selected);
    QPalette p = palette();
    // QFrame draws a plain box in the WindowText colour, so this palette entry recolours the
    // frame.
    p.setColor(QPalette::WindowText, selected ? QColor(0x26, 0xBD, 0xEB) : QColor(0x50, 0x50, 0x50));
    setPalette(p);
}

void CPicBaseLabel::SetCheckBoxVisible(bool visible, const QString& text)
{
    if (!visible) {
        if (m_pCheck)
            m_pCheck->hide();
        return;
    }
    // Made on first use, then only hidden and shown, so its tick survives hiding.
    if (!m_pCheck) {
        m_pCheck = new QCheckBox(this);
        m_pCheck->setObjectName(QStringLiteral("picCheck"));
        m_pCheck->setFocusPolicy(Qt::NoFocus);
        m_pCheck->move(kFrame + 2, kFrame + 2);
    }
    m_pCheck->setText(text);
    m_pCheck->adjustSize();
    m_pCheck->show();
}

bool CPicBaseLabel::IsCheckBoxVisible() const
{
    // isHidden() looks at the box's own flag, so the answer stays true while the whole cell is
    // hidden on another page.
    return m_pCheck && !m_pCheck->isHidden();
}

void CPicBaseLabel::SetChecked(bool checked)
{
    if (m_pCheck)
        m_pCheck->setChecked(checked);
}

bool CPicBaseLabel::IsChecked() const
{
    return m_pCheck && !m_pCheck->isHidden() && m_pCheck->isChecked();
}

void CPicBaseLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_waiting <= 0 || HasContent())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height()) / 4;
    const QRectF arc((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(QColor(0x5a, 0x5a, 0x5a), 3));
    painter.drawEllipse(arc);
    // A quarter circle over the grey ring, turned clockwise by the minus sign below. Twelve steps
    // make a full turn: a counter of 13 gives 390 % 360 = 30 degrees, the same place as 1.
    painter.setPen(QPen(QColor(0x26, 0xBD, 0xEB), 3, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, anticlockwise.
    painter.drawArc(arc, -((m_waiting * kArcStep) % 360) * 16, 90 * 16);
}

void CPicBaseLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_list)
        m_list->ClickPic(m_id, event->modifiers() & Qt::ControlModifier);
}

void CPicBaseLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_list)
        m_list->DoubleClickPic(m_id);
}

CPicLabel::CPicLabel(uint id, const QString& key, int width, int height, CPicLabelList* list)
    : CPicBaseLabel(id, key, width, height, list)
{
}

CPicLabel::~CPicLabel() = default;

void CPicLabel::SetPicture(const QPixmap& picture)
{
    m_picture = picture;
    if (picture.isNull()) {
        clear();
        return;
    }
    // A cell of 100 by 80 leaves 96 by 76 inside the frame, so a picture of 384 by 152 is shown as
    // 96 by 38. A cell too small for its frame gives an invalid size, and the picture is then set
    // unscaled.
    const QSize room(width() - 2 * kFrame, height() - 2 * kFrame);
    setPixmap(picture.size() == room || !room.isValid()
            ? picture
            : picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    SetWaitingCount(0);
}

bool CPicLabel::LoadScaledFile(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // With the size known before decoding, the reader can scale as it reads; otherwise the image
    // is read at full size.
    if (size.isValid())
        reader.setScaledSize(size.scaled(width() - 2 * kFrame, height() - 2 * kFrame, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) {
        m_picture = QPixmap();
        clear();
        return false;
    }
    // Holds the scaled image, so after this call GetPixmap returns the picture at cell size.
    m_picture = QPixmap::fromImage(image);
    setPixmap(m_picture);
    return true;
}

} // namespace Glimmet
