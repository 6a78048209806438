/*
 * Shows a fixed-size caption and progress bar, and decides how the dialog can end. A stop request
 * closes it as accepted; reject() closes it as rejected. m_bStopped connects the stop slot with
 * exec(), so the two may come in either order.
 */
#include "platform/Glimmet/ProgressDialogWithClose.h"

#include <algorithm>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/Label.h"

namespace Glimmet {

ProgressDialogWithClose::ProgressDialogWithClose(QWidget* parent, const QString& caption, bool closable)
    : CBaseDialog(parent)
    , m_bClosable(closable)
{
    setObjectName(QStringLiteral("GlimmetProgressDialog"));
    SetCloseBtnVisible(closable);
    auto* layout = new QVBoxLayout(GetSetUpUiWidget());
    layout->setContentsMargins(24, 8, 24, 24);
    layout->setSpacing(12);
    m_pCaption = new CLabel(caption, GetSetUpUiWidget());
    m_pCaption->setObjectName(QStringLiteral("GlimmetProgressCaption"));
    m_pCaption->setAlignment(Qt::AlignCenter);
    m_pCaption->setWordWrap(true);
    m_pBar = new QProgressBar(GetSetUpUiWidget());
    m_pBar->setObjectName(QStringLiteral("GlimmetProgressBar"));
    m_pBar->setRange(0, 100);
    m_pBar->setValue(0);
    m_pBar->setTextVisible(true);
    layout->addWidget(m_pCaption);
    layout->addWidget(m_pBar);
    setFixedSize(320, 150);
}

ProgressDialogWithClose::~ProgressDialogWithClose() = default;

QString ProgressDialogWithClose::GetCaption() const
{
    return m_pCaption->text();
}

int ProgressDialogWithClose::GetProgressValue() const
{
    return m_pBar->value();
}

int ProgressDialogWithClose::exec()
{
    // The flag is not reset anywhere, so once stopped the dialog won't run again.
    if (m_bStopped)
        return QDialog::Accepted;
    return QDialog::exec();
}

void ProgressDialogWithClose::OnStopChaseByAccept()
{
    // done() ends a running exec() loop, while a dialog not on screen only gets its result
    // recorded.
    m_bStopped = true;
    if (isVisible())
        done(QDialog::Accepted);
    else
        setResult(QDialog::Accepted);
}

void ProgressDialogWithClose::OnSetProgressValue(int value)
{
    // QProgressBar ignores values outside its range, so without the clamp 130 would leave the old
    // value instead of showing 100.
    m_pBar->setValue(std::clamp(value, 0, 100));
}

void ProgressDialogWithClose::reject()
{
    if (m_bClosable)
        emit SignalCancel();
    CBaseDialog::reject();
}

void ProgressDialogWithClose::keyPressEvent(QKeyEvent* event)
{
    // Escape must not end a task that cannot be cancelled.
    if (event->key() == Qt::Key_Escape && !m_bClosable) {
        // Returning here keeps QDialog from turning Escape into reject().
        event->accept();
        return;
    }
    CBaseDialog::keyPressEvent(event);
}

} // namespace Glimmet
