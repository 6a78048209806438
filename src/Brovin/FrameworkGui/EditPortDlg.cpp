/*
 * Checks a new Http port while it is typed and saves it on confirmation. Each text change runs
 * onUpdateHttpLine(), which leaves its verdict in the input's valid flag and the reason in the tip
 * bubble; the confirm button and the hover handler both read that flag. The dialog is accepted
 * only after the configuration manager has saved a changed port, so a caller can take acceptance
 * as the sign that a restart is due.
 */
#include "src/Brovin/FrameworkGui/EditPortDlg.h"

#include "src/Brovin/FrameworkGui/CheckCorretLineEdit.h"
#include "src/Brovin/FrameworkGui/TipWidget.h"
#include "src/Brovin/FrameworkGui/WaringDlg.h"
#include "src/Brovin/FrameworkGui/controller/ServerConfigManager.h"
#include "src/Brovin/FrameworkGui/logical/PortMgr.h"
#include "src/Brovin/FrameworkGui/ui_EditPortDlg.h"

#include <QEvent>
#include <QFile>
#include <QPushButton>

namespace serverframework {

CEditPortDlg::CEditPortDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint), m_ui(new Ui::EditPortDlg)
{
    m_ui->setupUi(this);

    QFile qss(QStringLiteral(":/Qss/Qss/ServerFramework.qss"));
    if (qss.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(qss.readAll()));

    connect(m_ui->m_TitleCloseBtn, &QPushButton::clicked, this, &CEditPortDlg::onCloseDialog);
    connect(m_ui->m_CloseBtn, &QPushButton::clicked, this, &CEditPortDlg::onCloseDialog);
    connect(m_ui->m_ConfirmBtn, &QPushButton::clicked, this, &CEditPortDlg::onModifyPort);
    connect(m_ui->m_HttpPortLineEdit, &CCheckCorretLineEdit::signalText, this, &CEditPortDlg::onUpdateHttpLine);
    connect(m_ui->m_HttpPortLineEdit, &CCheckCorretLineEdit::signalShowTip, this, &CEditPortDlg::onShowHttpTipWidget);

    // A copy taken once: later changes in the port manager do not reach it, though setUsedPorts()
    // can replace it. IsPortOccupied() is asked afresh at each text change.
    m_usedPorts = CPortMgr::Instance().GetUsedPorts();
    m_tipWidget = new CTipWidget(nullptr);
    m_tipWidget->hide();
}

CEditPortDlg::~CEditPortDlg()
{
    // The bubble is a window of its own; it goes with its dialog.
    delete m_tipWidget;
    delete m_ui;
}

CCheckCorretLineEdit* CEditPortDlg::portInput() const { return m_ui->m_HttpPortLineEdit; }

void CEditPortDlg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QDialog::changeEvent(event);
}

void CEditPortDlg::setUsedPorts(const QMap<int, bool>& ports) { m_usedPorts = ports; }

void CEditPortDlg::setPortText(const QString& text) { m_ui->m_HttpPortLineEdit->setText(text); }

void CEditPortDlg::getPort(int& port) const { port = m_ui->m_HttpPortLineEdit->text().toInt(); }

void CEditPortDlg::onCloseDialog() { reject(); }

// The first reason that applies wins, and each failing branch sets the tip text before marking the
// input, so the bubble's words belong to the current verdict. Empty text is tested first because
// toInt() would turn it into port 0.
void CEditPortDlg::onUpdateHttpLine(QString strPort)
{
    if (m_ui->m_HttpPortLineEdit->text().isEmpty()) {
        m_tipWidget->setTipText(tr("PortNumberCannotBeEmpty"));
        m_ui->m_HttpPortLineEdit->setInvalid(true);
        return;
    }
    const int port = strPort.toInt();
    // Only the key counts; a port stored with the value false is refused as well.
    if (m_usedPorts.contains(port)) {
        m_tipWidget->setTipText(tr("PortCantNotBeTheSame"));
        m_ui->m_HttpPortLineEdit->setInvalid(true);
        return;
    }
    QString owner;
    if (CPortMgr::Instance().IsPortOccupied(static_cast<unsigned>(port), owner)) {
        if (!owner.isEmpty())
            m_tipWidget->setTipText(tr("TheWebServersPort%1IsOccupiedBy%2ChangeItToOtherValue").arg(strPort, owner));
        else
            m_tipWidget->setTipText(tr("PortIsOccupied"));
        m_ui->m_HttpPortLineEdit->setInvalid(true);
        return;
    }
    m_ui->m_HttpPortLineEdit->setInvalid(false);
}

void CEditPortDlg::onModifyPort()
{
    // Relies on the verdict of the last text change; the port is not tested again here.
    if (!m_ui->m_HttpPortLineEdit->isValid())
        return;
    const int port = m_ui->m_HttpPortLineEdit->text().toInt();
    CServerConfigManager& config = CServerConfigManager::Instance();
    // Confirming the port already configured counts as a cancel: nothing is written, and the
    // caller sees a rejected dialog.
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
    if (m_ui->m_HttpPortLineEdit->isValid())
        return;
    if (!bShow) {
        m_tipWidget->hide();
        return;
    }
    const QPoint at = m_ui->m_HttpPortLineEdit->pos();
    // The bubble has no parent, so it is placed in screen coordinates, 32 pixels left of the
    // input's corner and 16 below it. An input at (100, 60) gives the dialog point (68, 76), which
    // is then mapped to the screen.
    m_tipWidget->move(mapToGlobal(QPoint(at.x() - 32, at.y() + 16)));
    m_tipWidget->show();
}

} // namespace serverframework
