#pragma once

// The window-division pop-up of the live view: every built-in division as
// an icon button, the user's custom layouts below them with the buttons that
// add and edit custom layouts. A click on a division asks for it
// (SignalClickedBtn) and closes the pop-up; a division dragged out of the
// pop-up carries its type in the mime data's dynamic property "iSplitType"
// (a drop on the division tool bar makes it resident), and siganlBtnMove
// tells the tool bar when such a drag starts and ends. The pop-up closes
// itself when it loses the activation; window counts and layout names come
// from the layout manager. Skin selectors: Glimmet--CSelectCutNum and the
// object names of its parts (GlimmetCutNum...).

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtWidgets/QFrame>

#include "platform/Glimmet/SplitType.h"

class QButtonGroup;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QToolButton;

namespace Glimmet {

class CDragableToolButton;
class CWidgetLayoutMgr;

class CSelectCutNum : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSelectCutNum)

public:
    // Over `pLayoutMgr` (not owned; may be null: no window counts, names or
    // custom layouts then), opened above `pAnchor` (the button that shows it).
    CSelectCutNum(CWidgetLayoutMgr* pLayoutMgr, QWidget* pAnchor, QWidget* parent = nullptr);
    ~CSelectCutNum() override;

    // The built-in divisions the pop-up offers (in its order) followed by
    // the custom layouts it lists; all that fit the window limit.
    QVector<SplitTypeData::SplitType> GetSupportSplitType() const;

    // Rereads the user's custom layouts from `strCustomLayoutFile` through the
    // layout manager and rebuilds their buttons.
    void UpdatetCustomLayoutBtns(const QString& strCustomLayoutFile);
    // Sets every button's tool tip: a built-in division's window count, a
    // custom layout's name.
    void UpdateBtnText();
    // Offers only the divisions of at most `iMaxWndNum` windows (a division
    // the layout manager does not know counts as too large); `bRefresh`
    // applies it at once. No limit at start.
    void SetMaxWndNum(int iMaxWndNum, bool bRefresh);
    int GetMaxWndNum() const { return m_iMaxWndNum; }

    // Shows the pop-up with its right edge on the anchor's right edge and its
    // bottom edge on the anchor's top, and gives it the focus.
    void PopupAtAnchor();

    // The button of a division, null when the pop-up has none (or hides it).
    QToolButton* GetButton(int iSplitType) const;
    // The buttons that add and edit custom layouts.
    QToolButton* GetAddCustomButton() const { return m_pBtnAddCustom; }
    QToolButton* GetEditCustomButton() const { return m_pBtnEditCustom; }

public Q_SLOTS:
    // Marks the division the page shows; 0 (or one without a button) marks none.
    void onSetCheckedBtn(SplitTypeData::SplitType enumSplitType);

Q_SIGNALS:
    // A division button's drag starts (true) or ends (false).
    void siganlBtnMove(bool bMove);
    // A division was chosen.
    void SignalClickedBtn(int iSplitType);
    // Add (true) or edit (false) a custom layout was chosen.
    void SignalClickedEditCustomBtn(bool bAddMode);
    // The pop-up was hidden.
    void SignalHide();

protected:
    bool event(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    CDragableToolButton* makeDivisionButton(int iSplitType, QWidget* parent);
    void onDivisionClicked();
    void applyVisibility();
    void applyChecked();
    void updateCustomButtons();
    void retranslate();
    // Whether the division fits the window limit.
    bool fits(int iSplitType) const;

    QPointer<CWidgetLayoutMgr> m_pLayoutMgr;
    QPointer<QWidget> m_pAnchor;
    QLabel* m_pTitle = nullptr;
    QLabel* m_pCustomTitle = nullptr;
    QGridLayout* m_pBuiltInGrid = nullptr;
    QHBoxLayout* m_pCustomRow = nullptr;
    QToolButton* m_pBtnAddCustom = nullptr;
    QToolButton* m_pBtnEditCustom = nullptr;
    QMap<int, CDragableToolButton*> m_builtInButtons; // division -> button
    QList<QPair<int, CDragableToolButton*>> m_customButtons; // in the manager's order
    int m_iMaxWndNum = 0; // 0: no limit
    int m_iCheckedType = 0;
    bool m_bDragging = false;
};

} // namespace Glimmet
