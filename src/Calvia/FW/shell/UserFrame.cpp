#include "src/Calvia/FW/shell/UserFrame.h"

#include "platform/Glimmet/File.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "src/Calvia/FW/shell/UserInfoFrame.h"
#include "ui_CUserFrame.h"

namespace clientframework {

namespace {

// The card's top lies this far below the frame.
constexpr int kCardGap = 5;

} // namespace

CUserFrame::CUserFrame(QWidget* parent) : QFrame(parent), m_ui(new Ui::CUserFrame)
{
    m_pUserInfo = new CUserInfoFrame(this);
    m_ui->setupUi(this);
    // The card follows the mouse over the frame, also without a button held.
    setMouseTracking(true);
    // The notice comes on the Notify loop; the name is set on the GUI thread.
    connect(this, &CUserFrame::signalUpdateUserName, this, &CUserFrame::updateUserName, Qt::QueuedConnection);
    CSwitchUserMgr::Instance()->RegisterObserver(this);
    setStyleSheet(Glimmet::CFile::ReadAll({QStringLiteral("ClientFramework.qss"), QStringLiteral("ControlPanel.qss")},
        QStringLiteral(":/ClientFramework/Qss/Qss/ClientFramework/")));
    updateUserName();
}

CUserFrame::~CUserFrame()
{
    // Waits for a notice being delivered to this frame.
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
    delete m_ui;
}

void CUserFrame::updateUserName()
{
    CUserConfig* users = CClientConfigMgr::Instance()->getUserConfig();
    if (UserInfoRecord* user = users ? users->getCurrentUser() : nullptr)
        m_ui->m_pBtnUser->setText(QString::fromStdString(user->getName()));
}

void CUserFrame::setUserName(const QString& name)
{
    m_ui->m_pBtnUser->setText(name);
}

void CUserFrame::onNotify(const Param& param)
{
    if (param.kind == kUpdateFrame)
        emit signalUpdateUserName();
}

void CUserFrame::showUserInfo()
{
    const QPoint centre = rect().center();
    const QPoint local(centre.x() - m_pUserInfo->width() / 2, centre.y() + height() / 2 + kCardGap);
    m_pUserInfo->move(mapToGlobal(local));
    m_pUserInfo->show();
}

void CUserFrame::enterEvent(QEvent* event)
{
    showUserInfo();
    QFrame::enterEvent(event);
}

void CUserFrame::mouseMoveEvent(QMouseEvent* event)
{
    showUserInfo();
    QFrame::mouseMoveEvent(event);
}

void CUserFrame::leaveEvent(QEvent* event)
{
    m_pUserInfo->hide();
    QFrame::leaveEvent(event);
}

} // namespace clientframework
