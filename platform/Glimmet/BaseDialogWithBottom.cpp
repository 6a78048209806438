/*
 * Adds a fixed-height bar with two right-aligned buttons at the end of the inherited body layout,
 * wired at first to accept() and reject(). ReConnect replaces such a link with a receiver's member
 * given by name, after which a click no longer closes the dialog by itself. The button texts are
 * set in retranslate, at construction and again on a language change.
 */
#include "platform/Glimmet/BaseDialogWithBottom.h"

#include <QtCore/QEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/SecondaryButton.h"

namespace Glimmet {

namespace {
constexpr int kBottomHeight = 56;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 32;
} // namespace

CBaseDialogWithBottom::CBaseDialogWithBottom(QWidget* parent)
    : CBaseDialog(parent)
{
    m_pBottomBar = new QFrame(this);
    m_pBottomBar->setObjectName(QStringLiteral("GlimmetDialogBottomBar"));
    m_pBottomBar->setFixedHeight(kBottomHeight);
    auto* layout = new QHBoxLayout(m_pBottomBar);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(10);
    layout->addStretch(1);
    m_pConfirmBtn = new CCommandButton(m_pBottomBar);
    m_pConfirmBtn->setObjectName(QStringLiteral("GlimmetDialogConfirmBtn"));
    m_pConfirmBtn->setFixedSize(kButtonWidth, kButtonHeight);
    // Enter in the dialog presses this button.
    m_pConfirmBtn->setDefault(true);
    m_pCancelBtn = new CSecondaryButton(m_pBottomBar);
    m_pCancelBtn->setObjectName(QStringLiteral("GlimmetDialogCancelBtn"));
    m_pCancelBtn->setFixedSize(kButtonWidth, kButtonHeight);
    layout->addWidget(m_pConfirmBtn);
    layout->addWidget(m_pCancelBtn);
    // Added without stretch, so the widget above, which has stretch 1, takes the spare height.
    bodyLayout()->addWidget(m_pBottomBar);
    connect(m_pConfirmBtn, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_pCancelBtn, &QAbstractButton::clicked, this, &QDialog::reject);
    retranslate();
}

CBaseDialogWithBottom::~CBaseDialogWithBottom() = default;

bool CBaseDialogWithBottom::ReConnect(QAbstractButton* button, QObject* receiver, const char* member)
{
    if (!button || !receiver || !member)
        return false;
    // Checked first, so that a misspelt member leaves the old connection.
    const QMetaObject* meta = receiver->metaObject();
    // SLOT() and SIGNAL() put one code character before the signature; member + 1 skips it.
    // Normalising then removes spare blanks, so "1onOk( )" is looked up as "onOk()".
    const QByteArray signature = QMetaObject::normalizedSignature(member + 1);
    if (meta->indexOfMethod(signature) < 0)
        return false;
    QObject::disconnect(button, &QAbstractButton::clicked, nullptr, nullptr);
    // This form of clicked() passes no argument, so the member must be callable without one.
    return static_cast<bool>(QObject::connect(button, SIGNAL(clicked()), receiver, member));
}

bool CBaseDialogWithBottom::ReConnect(QObject* receiver, const char* member)
{
    return ReConnect(m_pConfirmBtn, receiver, member);
}

void CBaseDialogWithBottom::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    CBaseDialog::changeEvent(event);
}

void CBaseDialogWithBottom::retranslate()
{
    m_pConfirmBtn->setText(tr("Confirm"));
    m_pCancelBtn->setText(tr("Cancel"));
}

} // namespace Glimmet
