#include "src/Calvia/FW/shell/LockWidget.h"

#include <QtGui/QKeyEvent>

#include "platform/Glimmet/ModalRun.h"
#include "src/Calvia/FW/shell/LockCursor.h"
#include "src/Calvia/FW/shell/LockPassword.h"
#include "src/Calvia/FW/shell/OrvoApplicationManager.h"
#include "src/Calvia/FW/shell/UnlockWidget.h"
#include "src/Calvia/FW/shell/TitlePictures.h"
#include "ui_LockWidget.h"

namespace clientframework {

CLockWidget::CLockWidget(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_ui(new Ui::LockWidget)
{
    initTitlePictures();
    m_ui->setupUi(this);
    ApplyLockCursors(this);
    connect(m_ui->m_DeclockBtn, SIGNAL(clicked()), this, SLOT(OnUnlockBtnClicked()));
    COrvoApplicationManager::Instance()->setLockState(COrvoApplicationManager::kLocked);
}

CLockWidget::~CLockWidget()
{
    delete m_ui;
}

void CLockWidget::setUnlockButtonFocus()
{
    m_ui->m_DeclockBtn->setFocus();
}

void CLockWidget::OnUnlockBtnClicked()
{
    m_ui->m_DeclockBtn->hide();
    m_ui->m_LockIcon_2->hide();
    m_ui->m_EnterPasswordTip->hide();

    CUnlockWidget bar(this);
    if (m_idleIntervalMs >= 0)
        bar.setIdleIntervalForTesting(m_idleIntervalMs);
    bar.move(mapToGlobal(QPoint(0, 0)));
    bar.setFixedWidth(width());
    bar.focusPasswordField();
    if (Glimmet::RunModal(bar) == QDialog::Accepted) {
        COrvoApplicationManager::Instance()->setLockState(COrvoApplicationManager::kUnlocked);
        accept();
        return;
    }
    m_ui->m_DeclockBtn->show();
    m_ui->m_LockIcon_2->show();
    m_ui->m_EnterPasswordTip->show();
    // The password bar took the activation with it when it went (its idle
    // time ran out or it was cancelled); the lock bar takes it back, so that
    // the keyboard reaches the unlock button and not no window at all.
    raise();
    activateWindow();
    m_ui->m_DeclockBtn->setFocus(Qt::OtherFocusReason);
}

void CLockWidget::keyPressEvent(QKeyEvent* event)
{
    if (!HandleUnlockKey(event, [this] { OnUnlockBtnClicked(); }))
        QDialog::keyPressEvent(event);
}

} // namespace clientframework
