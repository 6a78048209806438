#pragma once

// The toolkit's menu entries. CAction is a QAction that can be linked to a
// tool button (the button follows the action's text, icon, check state and
// enabled state and triggers it); it carries pair data (menus keep their
// entry ids there). CActionwithRightIcon shows a picture at
// the right of its text while it is checked (the menus' check mark).

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAction>

#include "platform/Glimmet/MultiPairData.h"

namespace Glimmet {

class CAction : public QAction, public CMultiPairData {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAction)

public:
    explicit CAction(QObject* parent = nullptr);
    CAction(const QString& text, QObject* parent);
    CAction(const QIcon& icon, const QString& text, QObject* parent);
    ~CAction() override;

    // Links a tool button (not owned; null unlinks): it takes the action's
    // look now and on every change, and a click on it triggers the action.
    void LinkButton(QAbstractButton* button);
    QAbstractButton* LinkedButton() const { return m_pButton; }
    // The icon of the linked button when it differs from the menu's (null:
    // the action's own icon).
    void setLinkButtonIcon(const QIcon& icon);
    QIcon linkButtonIcon() const { return m_linkIcon; }

private:
    void syncButton();

    QPointer<QAbstractButton> m_pButton;
    QIcon m_linkIcon;
    QMetaObject::Connection m_buttonClick;
};

class CActionwithRightIcon : public CAction {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CActionwithRightIcon)

public:
    explicit CActionwithRightIcon(QObject* parent = nullptr);
    CActionwithRightIcon(const QString& text, QObject* parent);
    ~CActionwithRightIcon() override;

    // The picture shown at the right while the entry is checked.
    void SetRightIcon(const QIcon& icon);
    QIcon GetRightIcon() const { return m_rightIcon; }
    // What a menu draws at the right now: the right icon while checked,
    // else nothing.
    QIcon ShownRightIcon() const;

private:
    QIcon m_rightIcon;
};

} // namespace Glimmet
