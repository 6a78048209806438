#pragma once

// A short notice at the bottom right of the screen that goes away by
// itself: results of operations and refusals that need no answer.

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>

class QTimer;

namespace Glimmet {

class CLabel;

class CInformationDlg final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CInformationDlg)

public:
    // Shows `text` at the bottom right of the screen of `parent` (the
    // primary screen without one) for kDisplayMs; a new notice replaces the
    // one on show. The flags are the caller's presentation wishes: 1 keep
    // the notice until it is clicked, 2 error look, 3 success look, 4 stay
    // above other windows, 5 beep; every caller here passes them false.
    static void ShowInformationAtScreenRightBottom(const QString& text, QWidget* parent = nullptr, bool keep = false,
        bool error = false, bool success = false, bool onTop = false, bool beep = false);
    // The notice on show, or null.
    static CInformationDlg* Current();

    QString GetText() const;

    static constexpr int kDisplayMs = 3000;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    explicit CInformationDlg(QWidget* parent);
    ~CInformationDlg() override;

    CLabel* m_pTextLabel = nullptr;
    QTimer* m_pTimer = nullptr;
};

} // namespace Glimmet
