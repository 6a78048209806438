#pragma once

// The toolkit's frameless dialog with its own title bar: a title text, an
// optional close button and the content below. A designer form is set up in
// GetSetUpUiWidget(); a ready-made widget can take its place with
// SetContentWnd(). The title bar drags the dialog.

#include <QtCore/QPoint>
#include <QtWidgets/QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Glimmet {

class CBaseDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBaseDialog)

public:
    explicit CBaseDialog(QWidget* parent = nullptr);
    ~CBaseDialog() override;

    void SetTitle(const QString& title);
    QString GetTitle() const;
    void SetCloseBtnVisible(bool visible);
    QPushButton* GetCloseBtn() const { return m_pCloseBtn; }
    // Hides the whole title bar (the dialog can then no longer be dragged).
    void HideTitle();
    QFrame* GetTitleBar() const { return m_pTitleBar; }
    // Adds a widget (a title button, say) to the title bar, before the close
    // button; the title bar takes ownership.
    void AddTitleWidget(QWidget* widget);
    // When on, a double click on the title bar calls OnTitleDoubleClicked.
    void SetTitleDoubleClickEnable(bool enable) { m_bTitleDoubleClick = enable; }
    bool IsTitleDoubleClickEnabled() const { return m_bTitleDoubleClick; }

    // The widget in which a designer form is set up (setupUi).
    QWidget* GetSetUpUiWidget() const { return m_pSetUpUiWidget; }
    // Puts `content` below the title bar in place of the set-up widget,
    // which is hidden. The dialog takes ownership. The content it has
    // already may be handed again: it is put back in its place.
    void SetContentWnd(QWidget* content);

    // When on, a drag that would carry the title bar beyond the screen's
    // available area stops at its edge, so the dialog cannot be lost.
    void SetResizeOnMove(bool on) { m_bResizeOnMove = on; }

    // Runs the dialog modally (through the toolkit's modal runner).
    int exec() override;

    // The message a message dialog shows; empty for other dialogs.
    virtual QString MessageTextForTesting() const { return {}; }

protected:
    // The layout below the title bar; derived dialogs add their rows to it.
    QVBoxLayout* bodyLayout() const { return m_pBodyLayout; }
    // A double click on the title bar (when enabled): a dialog that has the
    // size states switches between maximised and normal.
    virtual void OnTitleDoubleClicked();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFrame* m_pTitleBar = nullptr;
    QLabel* m_pTitleLabel = nullptr;
    QPushButton* m_pCloseBtn = nullptr;
    QVBoxLayout* m_pBodyLayout = nullptr;
    QWidget* m_pSetUpUiWidget = nullptr;
    QWidget* m_pContentWnd = nullptr;
    bool m_bResizeOnMove = false;
    bool m_bTitleDoubleClick = false;
    bool m_bDragging = false;
    QPoint m_dragOffset;
};

} // namespace Glimmet
