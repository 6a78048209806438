/*
 * Shows small frameless notices in the lower right corner of a screen, one kind with text and one
 * with a saved picture and its path. The static show functions close the previous notice of their
 * kind, build a new one, size it, place it through CornerPosition and only then show it. A notice
 * owns itself: closing deletes it, whether a timer, a click or a successor closes it. The pointers
 * to the current notices are therefore QPointers, which turn null when their window is gone.
 */
#include "platform/Glimmet/InformationDlg.h"

#include <algorithm>

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QStyle>

#include "platform/Glimmet/Label.h"

namespace Glimmet {

namespace {
constexpr int kWidth = 320;
constexpr int kMinHeight = 64;
constexpr int kScreenMargin = 12;

QPointer<CInformationDlg>& current()
{
    static QPointer<CInformationDlg> dialog;
    return dialog;
}
} // namespace

// Has to be created with new, because WA_DeleteOnClose deletes the object on close. The window
// flags and WA_ShowWithoutActivating keep the keyboard focus where the user is typing.
CInformationDlg::CInformationDlg(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("GlimmetInformationDlg"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    m_pTextLabel = new CLabel(this);
    m_pTextLabel->setObjectName(QStringLiteral("GlimmetInformationText"));
    m_pTextLabel->setWordWrap(true);
    layout->addWidget(m_pTextLabel);
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &QWidget::close);
    setFixedWidth(kWidth);
    setMinimumHeight(kMinHeight);
}

CInformationDlg::~CInformationDlg() = default;

CInformationDlg* CInformationDlg::Current()
{
    return current().data();
}

// Needs a screen that is not null. On an area of 1920 by 1040 at the origin, a notice of 320 by 64
// goes to x 1588, y 964, leaving 12 pixels free on both sides. An occupant of that column whose
// top is at 900 lifts it to y 824, again with 12 pixels between them.
QPoint CInformationDlg::CornerPosition(QScreen* screen, const QSize& size)
{
    const QRect area = screen->availableGeometry();
    const int left = area.right() - size.width() - kScreenMargin + 1;
    // One past the lowest row the notice may use, so the height can be subtracted directly.
    int bottom = area.bottom() - kScreenMargin + 1;
    // The occupants may stand in a stack; the notice goes above the highest
    // one that shares its column, so that neither hides the other.
    const QRect column(left, area.top(), size.width(), area.height());
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !widget->property(kCornerOccupantProperty).toBool())
            continue;
        const QRect frame = widget->frameGeometry();
        if (frame.intersects(column) && frame.top() - kScreenMargin < bottom)
            bottom = frame.top() - kScreenMargin;
    }
    // When the stack leaves too little room, the notice stays at the top of the area and may
    // overlap the occupants.
    return QPoint(left, std::max(area.top(), bottom - size.height()));
}

QString CInformationDlg::GetText() const
{
    return m_text;
}

// Lets a long path wrap, which has no spaces to break at. C:\shots\a_1.png gets four breaks, one
// after each backslash, the underscore and the dot. The result is for display only; m_text and the
// click path keep the text without them.
QString CInformationDlg::WrappableText(const QString& text)
{
    static const QChar kBreak(0x200B); // zero-width space: a break, no glyph
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        out.append(c);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('.'))
            out.append(kBreak);
    }
    return out;
}

void CInformationDlg::ShowInformationAtScreenRightBottom(
    const QString& text, QWidget* parent, bool keep, bool error, bool success, bool onTop, bool beep)
{
    // Closing deletes the old notice only later, from the event loop, so the pointer may still
    // refer to it until it is overwritten below.
    if (current())
        current()->close();
    QWidget* window = parent ? parent->window() : nullptr;
    auto* dialog = new CInformationDlg(window);
    current() = dialog;
    dialog->m_text = text;
    dialog->m_pTextLabel->setText(WrappableText(text));
    // The frameless notice shows no title; as its window name the text is
    // readable by assistive tools and by the end-to-end runs.
    dialog->setWindowTitle(text);
    // An error outranks a success when both are set.
    dialog->setProperty("noticeKind", error ? "error" : (success ? "success" : "normal"));
    // Done before show, because changing window flags hides a widget that is already visible.
    if (onTop)
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The corner position depends on the final size, so this comes after the text is set and
    // before the move.
    dialog->adjustSize();
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        dialog->move(CornerPosition(screen, dialog->size()));
    dialog->show();
    // With keep the timer never starts, and the notice stays until it is clicked, replaced or
    // destroyed with its parent.
    if (!keep)
        dialog->m_pTimer->start(kDisplayMs);
    if (beep)
        QApplication::beep();
}

CInformationDlg* CInformationDlg::ShowInformationAtScreenRightBottom(
    const QString& path, QWidget* parent, std::function<void(const QString&)> onClick, const QString& reason)
{
    // The bool arguments select the other overload. It shows reason and path together, while the
    // callback later receives the path alone.
    ShowInformationAtScreenRightBottom(reason + path, parent, false, false, false, false, false);
    CInformationDlg* dialog = current().data();
    // Setting this after show is early enough, as a click is delivered only when control returns
    // to the event loop.
    dialog->m_onClick = std::move(onClick);
    dialog->m_clickPath = path;
    if (dialog->m_onClick)
        dialog->setCursor(Qt::PointingHandCursor);
    return dialog;
}

void CInformationDlg::Click()
{
    // Taken first: the callback may show another notice, which closes this.
    const std::function<void(const QString&)> onClick = m_onClick;
    const QString path = m_clickPath;
    // Tells after the callback whether this object still exists; the members must not be touched
    // before that check.
    QPointer<CInformationDlg> self(this);
    if (onClick)
        onClick(path);
    if (self)
        close();
}

void CInformationDlg::mousePressEvent(QMouseEvent* /*event*/)
{
    Click();
}

namespace {
// Separate from the text notice's pointer, so each kind replaces only its own predecessor.
QPointer<CSnapshotInfoWnd>& currentSnapshot()
{
    static QPointer<CSnapshotInfoWnd> window;
    return window;
}
// The width is what the side margins leave of kWidth: 320 - 16 - 16 = 288. With the height of 162
// it makes a 16:9 frame.
constexpr int kPictureWidth = 288;
constexpr int kPictureHeight = 162;
} // namespace

CSnapshotInfoWnd::CSnapshotInfoWnd(QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("GlimmetSnapshotInfoWnd"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    m_pPicture = new CLabel(this);
    m_pPicture->setObjectName(QStringLiteral("GlimmetSnapshotPicture"));
    m_pPicture->setFixedSize(kPictureWidth, kPictureHeight);
    m_pPicture->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pPicture);
    m_pPathLabel = new CLabel(this);
    m_pPathLabel->setObjectName(QStringLiteral("GlimmetSnapshotPath"));
    m_pPathLabel->setWordWrap(true);
    layout->addWidget(m_pPathLabel);
    m_pTimer = new QTimer(this);
    m_pTimer->setSingleShot(true);
    connect(m_pTimer, &QTimer::timeout, this, &QWidget::close);
    setFixedWidth(kWidth);
}

CSnapshotInfoWnd::~CSnapshotInfoWnd() = default;

CSnapshotInfoWnd* CSnapshotInfoWnd::Current()
{
    return currentSnapshot().data();
}

bool CSnapshotInfoWnd::HasPicture() const
{
    return m_hasPicture;
}

CSnapshotInfoWnd* CSnapshotInfoWnd::ShowInformationAtScreenRightBottom(
    const QString& path, QWidget* parent, std::function<void(const QString&)> onClick)
{
    if (currentSnapshot())
        currentSnapshot()->close();
    QWidget* window = parent ? parent->window() : nullptr;
    auto* wnd = new CSnapshotInfoWnd(window);
    currentSnapshot() = wnd;
    wnd->m_path = path;
    wnd->m_onClick = std::move(onClick);
    const QPixmap picture(path);
    // A file that is missing or is not a picture gives a null pixmap; the notice then shows the
    // path alone.
    wnd->m_hasPicture = !picture.isNull();
    if (!picture.isNull())
        wnd->m_pPicture->setPixmap(
            picture.scaled(kPictureWidth, kPictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        wnd->m_pPicture->hide();
    wnd->m_pPathLabel->setText(CInformationDlg::WrappableText(path));
    wnd->setWindowTitle(path);
    if (wnd->m_onClick)
        wnd->setCursor(Qt::PointingHandCursor);
    // A hidden picture label takes no room in the layout, so the notice shrinks to its path before
    // it is placed.
    wnd->adjustSize();
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (screen)
        wnd->move(CInformationDlg::CornerPosition(screen, wnd->size()));
    wnd->show();
    wnd->m_pTimer->start(CInformationDlg::kDisplayMs);
    return wnd;
}

// Copies the callback and path first, as the callback may bring up another snapshot notice, which
// closes this one.
void CSnapshotInfoWnd::Click()
{
    const std::function<void(const QString&)> onClick = m_onClick;
    const QString path = m_path;
    QPointer<CSnapshotInfoWnd> self(this);
    if (onClick)
        onClick(path);
    if (self)
        close();
}

void CSnapshotInfoWnd::mousePressEvent(QMouseEvent* /*event*/)
{
    Click();
}

} // namespace Glimmet
