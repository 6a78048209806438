#include "platform/Glimmet/InformationDlg.h"

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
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

QString CInformationDlg::GetText() const
{
    return m_pTextLabel->text();
}

void CInformationDlg::ShowInformationAtScreenRightBottom(
    const QString& text, QWidget* parent, bool keep, bool error, bool success, bool onTop, bool beep)
{
    if (current())
        current()->close();
    QWidget* window = parent ? parent->window() : nullptr;
    auto* dialog = new CInformationDlg(window);
    current() = dialog;
    dialog->m_pTextLabel->setText(text);
    // The frameless notice shows no title; as its window name the text is
    // readable by assistive tools and by the end-to-end runs.
    dialog->setWindowTitle(text);
    dialog->setProperty("noticeKind", error ? "error" : (success ? "success" : "normal"));
    if (onTop)
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog->adjustSize();
    QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        dialog->move(area.right() - dialog->width() - kScreenMargin + 1,
            area.bottom() - dialog->height() - kScreenMargin + 1);
    }
    dialog->show();
    if (!keep)
        dialog->m_pTimer->start(kDisplayMs);
    if (beep)
        QApplication::beep();
}

void CInformationDlg::mousePressEvent(QMouseEvent* /*event*/)
{
    close();
}

} // namespace Glimmet
