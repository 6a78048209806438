/*
 * Asks for the password that ends a screen lock, in a frameless dialog whose result tells the
 * caller whether to unlock. The confirm button and the keys taken by HandleUnlockKey lead to the
 * same check, which either accepts or leaves the dialog open for another try. One timer, started
 * on show and restarted by edits, shares the cancel slot, so idling and cancelling end the same
 * way.
 */
#include "src/Calvia/FW/shell/UnlockWidget.h"

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>

#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "src/Calvia/FW/shell/LockCursor.h"
#include "src/Calvia/FW/shell/LockPassword.h"
#include "src/Calvia/FW/shell/TitlePictures.h"
#include "ui_unLockWidget.h"

namespace clientframework {

namespace {

// The validator kind of every password field of the client.
constexpr int kPasswordValidatorKind = 16;

} // namespace

CUnlockWidget::CUnlockWidget(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ui(new Ui::unLockWidget)
{
    initTitlePictures();
    m_ui->setupUi(this);
    m_pIdleTimer = new QTimer(this);
    m_ui->m_PasswordLineEdit->setValidator(
        new Glimmet::CRegExpValidator(kPasswordValidatorKind, m_ui->m_PasswordLineEdit));
    ApplyLockCursors(this);
    connect(m_ui->m_unConfirmBtn, SIGNAL(clicked()), this, SLOT(OnPasswordConfimBtn()));
    connect(m_ui->m_unCancelBtn, SIGNAL(clicked()), this, SLOT(OnCancel()));
    connect(m_pIdleTimer, SIGNAL(timeout()), this, SLOT(OnCancel()));
    // Clearing the field in code also counts as a change, so a wrong password restarts the idle
    // time as well.
    connect(m_ui->m_PasswordLineEdit, SIGNAL(textChanged(QString)), this, SLOT(OnStartTimer()));
}

CUnlockWidget::~CUnlockWidget()
{
    delete m_ui;
}

void CUnlockWidget::focusPasswordField()
{
    m_ui->m_PasswordLineEdit->setFocus();
}

void CUnlockWidget::OnPasswordConfimBtn()
{
    const QString password = m_ui->m_PasswordLineEdit->text();
    if (password.isEmpty()) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("ThePasswordCannotBeEmpty"), this, false, false, false, false);
        return;
    }
    if (IsCurrentUserPassword(password)) {
        // The timer repeats until stopped; left running, it would call reject() on a dialog that
        // has already been accepted.
        m_pIdleTimer->stop();
        accept();
        return;
    }
    // Without a current user no message is shown, but the field is still cleared and the dialog
    // stays open.
    if (HasCurrentUser())
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("IncorrectUsernameOrPasswordPleaseTryAgain"), this, false, false, false, false);
    m_ui->m_PasswordLineEdit->setFocus();
    m_ui->m_PasswordLineEdit->clear();
}

void CUnlockWidget::OnCancel()
{
    m_pIdleTimer->stop();
    reject();
}

void CUnlockWidget::OnStartTimer()
{
    // Starting a running timer begins the interval anew: with 10000 ms, a key typed after 9 s
    // moves the end to 19 s.
    m_pIdleTimer->start(m_idleIntervalMs);
}

void CUnlockWidget::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_pIdleTimer->start(m_idleIntervalMs);
}

void CUnlockWidget::keyPressEvent(QKeyEvent* event)
{
    // Only keys that HandleUnlockKey does not take reach QDialog, which has its own handling of
    // Enter and Escape.
    if (!HandleUnlockKey(event, [this] { OnPasswordConfimBtn(); }))
        QDialog::keyPressEvent(event);
}

} // namespace clientframework
