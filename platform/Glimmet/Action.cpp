/*
 * A change to the action runs syncButton, which copies its look and state to the linked button; a
 * click on the button travels the other way and ends in trigger(). The subclass with the right
 * icon announces a new picture through the same changed signal.
 */
#include "platform/Glimmet/Action.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QAbstractButton>

namespace Glimmet {

CAction::CAction(QObject* parent)
    : QAction(parent)
{
    // The other constructors delegate here, so this connection exists before they set text or
    // icon.
    connect(this, &QAction::changed, this, &CAction::syncButton);
}

CAction::CAction(const QString& text, QObject* parent)
    : CAction(parent)
{
    setText(text);
}

CAction::CAction(const QIcon& icon, const QString& text, QObject* parent)
    : CAction(parent)
{
    setIcon(icon);
    setText(text);
}

CAction::~CAction() = default;

void CAction::LinkButton(QAbstractButton* button)
{
    if (m_pButton == button)
        return;
    disconnect(m_buttonClick);
    m_pButton = button;
    if (!button)
        return;
    // A click of a checkable button has already toggled it; the action takes
    // the button's new state instead of toggling a second time.
    m_buttonClick = connect(button, &QAbstractButton::clicked, this, [this](bool checked) {
        if (isCheckable()) {
            // For a button just switched on, checked is true: the action is set to false, then
            // trigger() toggles it to true. Blocked signals keep the passing false state from
            // reaching the button.
            const QSignalBlocker quiet(this);
            setChecked(!checked);
        }
        trigger();
    });
    syncButton();
}

void CAction::setLinkButtonIcon(const QIcon& icon)
{
    m_linkIcon = icon;
    syncButton();
}

void CAction::syncButton()
{
    if (!m_pButton)
        return;
    m_pButton->setText(text());
    m_pButton->setIcon(m_linkIcon.isNull() ? icon() : m_linkIcon);
    m_pButton->setToolTip(toolTip());
    // This must precede setChecked, which a button that is not checkable ignores.
    m_pButton->setCheckable(isCheckable());
    m_pButton->setChecked(isChecked());
    m_pButton->setEnabled(isEnabled());
    m_pButton->setVisible(isVisible());
}

CActionwithRightIcon::CActionwithRightIcon(QObject* parent)
    : CAction(parent)
{
}

CActionwithRightIcon::CActionwithRightIcon(const QString& text, QObject* parent)
    : CAction(text, parent)
{
}

CActionwithRightIcon::~CActionwithRightIcon() = default;

void CActionwithRightIcon::SetRightIcon(const QIcon& icon)
{
    m_rightIcon = icon;
    emit changed();
}

QIcon CActionwithRightIcon::ShownRightIcon() const
{
    return isChecked() ? m_rightIcon : QIcon();
}

} // namespace Glimmet
