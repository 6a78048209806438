/*
 * Shows the current user's name, type and log-in time in a small tooltip-style window. The labels
 * are filled from the user configuration in the show event, so a card that is created once and
 * hidden and shown repeatedly picks up a changed user at its next showing.
 */
#include "src/Calvia/FW/shell/UserInfoFrame.h"

#include <QtCore/QDateTime>

#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/UserConfig.h"
#include "src/Calvia/FW/logical/UserInfoRecord.h"
#include "src/Calvia/FW/login/UserComFunc.h"
#include "ui_CUserInfoFrame.h"

namespace clientframework {

// The ToolTip flag makes this a top-level window even with a parent, so move() takes global
// coordinates while the parent still owns it.
CUserInfoFrame::CUserInfoFrame(QWidget* parent) : QFrame(parent, Qt::ToolTip), m_ui(new Ui::CUserInfoFrame)
{
    m_ui->setupUi(this);
}

CUserInfoFrame::~CUserInfoFrame()
{
    delete m_ui;
}

QString CUserInfoFrame::loginTimeText(qint64 secondsSinceEpoch)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch).toLocalTime();
    const QDate date = local.date();
    const QTime time = local.time();
    // In a UTC+1 zone, 0 seconds gives "1:00 1970-01-01".
    return QString::asprintf("%d:%02d %04d-%02d-%02d", time.hour(), time.minute(), date.year(), date.month(), date.day());
}

void CUserInfoFrame::fillUserInfo(const UserInfoRecord& user)
{
    m_ui->m_pLblName->setText(QString::fromStdString(user.getName()));
    m_ui->m_pLblType->setText(CUserComFunc::userTypeName(user.getType()));
    m_ui->m_pLblLoginTime->setText(loginTimeText(user.getLoginTime()));
}

void CUserInfoFrame::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    CUserConfig* users = CClientConfigMgr::Instance()->getUserConfig();
    // With no configuration or no current user the labels keep their former texts.
    if (UserInfoRecord* user = users ? users->getCurrentUser() : nullptr)
        fillUserInfo(*user);
}

} // namespace clientframework
