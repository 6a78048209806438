#pragma once

// The live view's window-division tool bar: the resident division buttons
// of CSplitBtnContainerModel, newest leftmost. A click applies the division
// (signalBtnClicked); a division dropped from the division pop-up (mime data
// property "iSplitType") asks the model to add it, a button dragged off the
// bar or removed through its context menu ("CancelTheResident") asks it to
// remove it (signalItemChanged, mode 0 add, 1 remove). While a division is
// dragged out of the pop-up a marker shows where it will go.

#include <map>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "src/Calvia/FW/mainview/SplitBtnContainerModel.h"

class QAction;
class QToolButton;

namespace Ui {
class CSplitBtnContainer;
} // namespace Ui

namespace Glimmet {
class CMenu;
class CWidgetLayoutMgr;
} // namespace Glimmet

namespace clientframework {

class CSplitBtnContainerView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSplitBtnContainerView)

public:
    explicit CSplitBtnContainerView(QWidget* parent = nullptr);
    ~CSplitBtnContainerView() override;

    // Tool tips (window counts, custom layout names) and the custom layouts
    // come from `pLayoutMgr` (not owned); null is ignored.
    void setLayoutManager(Glimmet::CWidgetLayoutMgr* pLayoutMgr);
    // Replaces the buttons by one per item; the last item is shown leftmost.
    void rebuildButtons(const SplitBtnItems& items);

    // The buttons shown, left to right, with their division types.
    std::vector<std::pair<QToolButton*, int>> buttons() const;
    // True when the last rebuild had four items.
    bool isFull() const { return m_bFull; }
    // The marker of where a dropped division goes.
    QWidget* posWidget() const;
    // The context menu and its one action.
    Glimmet::CMenu* contextMenu() const { return m_pMenu; }
    QAction* removeAction() const { return m_pRemoveAction; }

public Q_SLOTS:
    // True shows the drop marker while fewer than four buttons are shown; false hides it.
    void onShowAcceptPos(bool bShow);
    // Removes the button of a custom layout the layout manager no longer has
    // (one per call: the removal rebuilds the bar) and renames the others.
    void onDeleteCustomLayout();

Q_SIGNALS:
    // Asks to add (mode 0) or remove (mode 1) a resident division.
    void signalItemChanged(int iMode, int iSplitType);
    // A resident button was clicked.
    void signalBtnClicked(int iSplitType);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private Q_SLOTS:
    void onBtnClicked();
    void onRemoveBtn();

private:
    QString toolTipOf(int iSplitType) const;

    Ui::CSplitBtnContainer* m_pUi = nullptr;
    std::map<QToolButton*, int> m_buttons; // button -> division type
    bool m_bFull = false;
    Glimmet::CMenu* m_pMenu = nullptr;
    QAction* m_pRemoveAction = nullptr;
    QPointer<QToolButton> m_pLastPressed;
    QPointer<Glimmet::CWidgetLayoutMgr> m_pLayoutMgr; // the page may delete it first
};

} // namespace clientframework
