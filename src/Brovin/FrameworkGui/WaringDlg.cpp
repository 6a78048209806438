#include "src/Brovin/FrameworkGui/WaringDlg.h"

#include "src/Brovin/FrameworkGui/ClosePushBtn.h"
#include "src/Brovin/FrameworkGui/RCCLoadManager.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace serverframework {

CWaringDlg::CWaringDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("WaringDlg"));
    resize(360, 198);
    setWindowTitle(QCoreApplication::translate("WaringDlg", "Form"));
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    outer->addWidget(widget);
    auto* vertical = new QVBoxLayout(widget);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(0);
    vertical->setContentsMargins(1, 1, 1, 1);

    auto* titleWidget = new QWidget(widget);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(35);
    auto* titleLayout = new QHBoxLayout(titleWidget);
    titleLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_label = new QLabel(titleWidget);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setMinimumHeight(30);
    m_label->setMaximumHeight(35);
    titleLayout->addWidget(m_label);
    m_TitleCloseBtn = new CClosePushBtn(titleWidget);
    m_TitleCloseBtn->setObjectName(QStringLiteral("m_TitleCloseBtn"));
    m_TitleCloseBtn->setFixedSize(30, 30);
    m_TitleCloseBtn->setStyleSheet(QStringLiteral("border: 0px solid rgb(255, 255, 255);"));
    m_TitleCloseBtn->setIcon(QIcon(QStringLiteral(":/FrameworkGui/TrayIcon/Image/ic_close_dis.svg")));
    m_TitleCloseBtn->setIconSize(QSize(24, 24));
    titleLayout->addWidget(m_TitleCloseBtn);
    vertical->addWidget(titleWidget);

    auto* contentWidget = new QWidget(widget);
    contentWidget->setObjectName(QStringLiteral("contentWidget"));
    auto* content = new QVBoxLayout(contentWidget);
    content->setObjectName(QStringLiteral("verticalLayout_2"));
    content->addItem(new QSpacerItem(20, 11, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* messageRow = new QHBoxLayout();
    messageRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    messageRow->addItem(new QSpacerItem(48, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_icon = new QLabel(contentWidget);
    m_icon->setObjectName(QStringLiteral("m_icon"));
    m_icon->setFixedSize(40, 40);
    messageRow->addWidget(m_icon);
    messageRow->addItem(new QSpacerItem(24, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_WaringText = new QLabel(contentWidget);
    m_WaringText->setObjectName(QStringLiteral("m_WaringText"));
    m_WaringText->setFixedHeight(32);
    m_WaringText->setMinimumWidth(50);
    messageRow->addWidget(m_WaringText);
    content->addLayout(messageRow);
    content->addItem(new QSpacerItem(20, 17, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QFont buttonFont;
    buttonFont.setFamily(QStringLiteral("Microsoft YaHei"));
    m_ConfirmBtn = new QPushButton(contentWidget);
    m_ConfirmBtn->setObjectName(QStringLiteral("m_ConfirmBtn"));
    m_ConfirmBtn->setFixedSize(96, 32);
    m_ConfirmBtn->setFont(buttonFont);
    buttons->addWidget(m_ConfirmBtn);
    m_CloseBtn = new QPushButton(contentWidget);
    m_CloseBtn->setObjectName(QStringLiteral("m_CloseBtn"));
    m_CloseBtn->setFixedSize(96, 32);
    m_CloseBtn->setFont(buttonFont);
    buttons->addWidget(m_CloseBtn);
    buttons->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    content->addLayout(buttons);
    content->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    vertical->addWidget(contentWidget);

    m_label->setText(QCoreApplication::translate("WaringDlg", "Quit"));
    m_WaringText->setText(QCoreApplication::translate("WaringDlg", "TextLabel"));
    m_ConfirmBtn->setText(QCoreApplication::translate("WaringDlg", "Confirm"));
    m_CloseBtn->setText(QCoreApplication::translate("WaringDlg", "UndoMerge"));

    setFixedSize(360, 198);
    connect(m_TitleCloseBtn, &QPushButton::clicked, this, &CWaringDlg::onCancelBtnClicked);
    connect(m_CloseBtn, &QPushButton::clicked, this, &CWaringDlg::onCancelBtnClicked);
    connect(m_ConfirmBtn, &QPushButton::clicked, this, &CWaringDlg::onConfirmBtnClcked);
    m_ConfirmBtn->setText(tr("Confirm"));
    m_CloseBtn->setText(tr("UndoMerge"));
    m_WaringText->setWordWrap(true);
    m_icon->setPixmap(QIcon(QStringLiteral(":/FrameworkGui/TrayIcon/Image/confirm_Icon.svg")).pixmap(40, 40));
    setStyleSheet(loadStyleSheets({QStringLiteral("ServerFramework.qss")}, QStringLiteral(":/Qss/Qss/")));
}

void CWaringDlg::setTitle(const QString& title) { m_label->setText(title); }
void CWaringDlg::setWaringText(const QString& text) { m_WaringText->setText(text); }
void CWaringDlg::hideCancelButton(bool hide) { m_CloseBtn->setVisible(!hide); }
QString CWaringDlg::title() const { return m_label->text(); }
QString CWaringDlg::waringText() const { return m_WaringText->text(); }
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
