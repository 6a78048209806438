#include "src/Brovin/FrameworkGui/EditPortDlg.h"

#include "src/Brovin/FrameworkGui/CheckCorretLineEdit.h"
#include "src/Brovin/FrameworkGui/ClosePushBtn.h"
#include "src/Brovin/FrameworkGui/TipWidget.h"
#include "src/Brovin/FrameworkGui/WaringDlg.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"
#include "src/Brovin/FrameworkGui/logical/PortMgr.h"

#include <QCoreApplication>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace serverframework {

CEditPortDlg::CEditPortDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("EditPortDlg"));
    resize(520, 223);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    grid->addWidget(widget, 0, 0);
    auto* grid2 = new QGridLayout(widget);
    grid2->setObjectName(QStringLiteral("gridLayout_2"));
    grid2->setSpacing(0);
    grid2->setContentsMargins(0, 0, 0, 0);

    auto* titleWidget = new QWidget(widget);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    titleWidget->setFixedHeight(32);
    titleWidget->setMinimumWidth(0);
    titleWidget->setMaximumWidth(1677);
    auto* grid3 = new QGridLayout(titleWidget);
    grid3->setObjectName(QStringLiteral("gridLayout_3"));
    grid3->setSpacing(0);
    grid3->setContentsMargins(20, 8, 8, 0);
    m_titleLabel = new QLabel(titleWidget);
    m_titleLabel->setObjectName(QStringLiteral("m_titleLabel"));
    m_titleLabel->setFixedHeight(24);
    grid3->addWidget(m_titleLabel, 0, 0);
    m_TitleCloseBtn = new CClosePushBtn(titleWidget);
    m_TitleCloseBtn->setObjectName(QStringLiteral("m_TitleCloseBtn"));
    m_TitleCloseBtn->setFixedSize(24, 24);
    m_TitleCloseBtn->setStyleSheet(QStringLiteral("border: 0px solid rgb(255, 255, 255);"));
    m_TitleCloseBtn->setIcon(QIcon(QStringLiteral(":/FrameworkGui/TrayIcon/Image/ic_close_dis.svg")));
    m_TitleCloseBtn->setIconSize(QSize(24, 24));
    grid3->addWidget(m_TitleCloseBtn, 0, 1);
    grid2->addWidget(titleWidget, 0, 0);

    auto* contentWidget = new QWidget(widget);
    contentWidget->setObjectName(QStringLiteral("contentWidget"));
    contentWidget->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei;"));
    auto* grid5 = new QGridLayout(contentWidget);
    grid5->setObjectName(QStringLiteral("gridLayout_5"));
    grid5->setContentsMargins(20, 24, 12, 24);
    auto* vertical = new QVBoxLayout();
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(40);
    auto* grid4 = new QGridLayout();
    grid4->setObjectName(QStringLiteral("gridLayout_4"));
    grid4->setHorizontalSpacing(4);
    grid4->setVerticalSpacing(10);
    m_HttpPortLabel = new QLabel(contentWidget);
    m_HttpPortLabel->setObjectName(QStringLiteral("m_HttpPortLabel"));
    m_HttpPortLabel->setMinimumSize(200, 32);
    m_HttpPortLabel->setMaximumWidth(240);
    m_HttpPortLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid4->addWidget(m_HttpPortLabel, 0, 0);
    m_HttpPortLineEdit = new CCheckCorretLineEdit(contentWidget);
    m_HttpPortLineEdit->setObjectName(QStringLiteral("m_HttpPortLineEdit"));
    m_HttpPortLineEdit->setFixedSize(240, 32);
    grid4->addWidget(m_HttpPortLineEdit, 0, 1);
    vertical->addLayout(grid4);
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setSpacing(6);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ConfirmBtn = new QPushButton(contentWidget);
    m_ConfirmBtn->setObjectName(QStringLiteral("m_ConfirmBtn"));
    m_ConfirmBtn->setFixedSize(96, 32);
    buttons->addWidget(m_ConfirmBtn);
    m_CloseBtn = new QPushButton(contentWidget);
    m_CloseBtn->setObjectName(QStringLiteral("m_CloseBtn"));
    m_CloseBtn->setFixedSize(96, 32);
    buttons->addWidget(m_CloseBtn);
    buttons->addItem(new QSpacerItem(28, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    vertical->addLayout(buttons);
    grid5->addLayout(vertical, 0, 0);
    grid5->addItem(new QSpacerItem(20, 3, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    grid2->addWidget(contentWidget, 1, 0);

    setWindowTitle(QCoreApplication::translate("EditPortDlg", "Form"));
    m_titleLabel->setText(QCoreApplication::translate("EditPortDlg", "ModifyPort"));
    m_HttpPortLabel->setText(QCoreApplication::translate("EditPortDlg", "1"));
    m_ConfirmBtn->setText(QCoreApplication::translate("EditPortDlg", "Confirm"));
    m_CloseBtn->setText(QCoreApplication::translate("EditPortDlg", "UndoMerge"));

    m_CloseBtn->setText(tr("UndoMerge"));
    m_HttpPortLabel->setText(tr("HTTPPortNo"));
    m_HttpPortLineEdit->clear();

    QFile qss(QStringLiteral(":/Qss/Qss/ServerFramework.qss"));
    if (qss.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(qss.readAll()));

    connect(m_TitleCloseBtn, &QPushButton::clicked, this, &CEditPortDlg::onCloseDialog);
    connect(m_CloseBtn, &QPushButton::clicked, this, &CEditPortDlg::onCloseDialog);
    connect(m_ConfirmBtn, &QPushButton::clicked, this, &CEditPortDlg::onModifyPort);
    connect(m_HttpPortLineEdit, &CCheckCorretLineEdit::signalText, this, &CEditPortDlg::onUpdateHttpLine);
    connect(m_HttpPortLineEdit, &CCheckCorretLineEdit::signalShowTip, this, &CEditPortDlg::onShowHttpTipWidget);

    m_usedPorts = CPortMgr::Instance().GetUsedPorts();
    m_tipWidget = new CTipWidget(nullptr);
    m_tipWidget->hide();
}

CEditPortDlg::~CEditPortDlg()
{
    // The bubble is a window of its own; it goes with its dialog.
    delete m_tipWidget;
}

void CEditPortDlg::setUsedPorts(const QMap<int, bool>& ports) { m_usedPorts = ports; }

void CEditPortDlg::setPortText(const QString& text) { m_HttpPortLineEdit->setText(text); }

void CEditPortDlg::getPort(int& port) const { port = m_HttpPortLineEdit->text().toInt(); }

void CEditPortDlg::onCloseDialog() { reject(); }

void CEditPortDlg::onUpdateHttpLine(QString strPort)
{
    if (m_HttpPortLineEdit->text().isEmpty()) {
        m_tipWidget->setTipText(tr("PortNumberCannotBeEmpty"));
        m_HttpPortLineEdit->setInvalid(true);
        return;
    }
    const int port = strPort.toInt();
    if (m_usedPorts.contains(port)) {
        m_tipWidget->setTipText(tr("PortCantNotBeTheSame"));
        m_HttpPortLineEdit->setInvalid(true);
        return;
    }
    QString owner;
    if (CPortMgr::Instance().IsPortOccupied(static_cast<unsigned>(port), owner)) {
        if (!owner.isEmpty())
            m_tipWidget->setTipText(tr("TheWebServersPort%1IsOccupiedBy%2ChangeItToOtherValue").arg(strPort, owner));
        else
            m_tipWidget->setTipText(tr("PortIsOccupied"));
        m_HttpPortLineEdit->setInvalid(true);
        return;
    }
    m_HttpPortLineEdit->setInvalid(false);
}

void CEditPortDlg::onModifyPort()
{
    if (!m_HttpPortLineEdit->isValid())
        return;
    const int port = m_HttpPortLineEdit->text().toInt();
    CServerConfigManager& config = CServerConfigManager::Instance();
    if (port == config.m_httpPort) {
        reject();
        return;
    }
    if (!config.setHttpPort(port)) {
        // Nothing was saved: say so and keep the dialog open, so that no
        // restart follows on a port the file does not hold.
        CWaringDlg warning(this);
        warning.setTitle(tr("Caution"));
        warning.setWaringText(tr("SavePortFailed"));
        warning.hideCancelButton(true);
        warning.exec();
        return;
    }
    accept();
}

void CEditPortDlg::onShowHttpTipWidget(bool bShow)
{
    if (m_HttpPortLineEdit->isValid())
        return;
    if (!bShow) {
        m_tipWidget->hide();
        return;
    }
    const QPoint at = m_HttpPortLineEdit->pos();
    m_tipWidget->move(mapToGlobal(QPoint(at.x() - 32, at.y() + 16)));
    m_tipWidget->show();
}

} // namespace serverframework
