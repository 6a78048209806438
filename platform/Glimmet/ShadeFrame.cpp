#include "platform/Glimmet/ShadeFrame.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

namespace Glimmet {

namespace {
// Dark enough to push the page back, light enough to keep it readable.
constexpr int kShadeAlpha = 128;
} // namespace

CShadeFrame::CShadeFrame(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("GlimmetShadeFrame"));
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
    if (parent)
        parent->installEventFilter(this);
}

CShadeFrame::~CShadeFrame() = default;

void CShadeFrame::showShade()
{
    if (QWidget* parent = parentWidget())
        setGeometry(parent->rect());
    raise();
    show();
}

void CShadeFrame::hideShade()
{
    hide();
}

void CShadeFrame::paintEvent(QPaintEvent* /*event*/)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, kShadeAlpha));
}

bool CShadeFrame::eventFilter(QObject* watched, QEvent* event)
{
    // A shown shade follows its parent's size.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return QFrame::eventFilter(watched, event);
}

} // namespace Glimmet
