#pragma once

// The unlock window of the full-screen lock strip: the logged-in user's name
// (not editable) and a password field. Accepted means unlocked.

#include "platform/Glimmet/BaseDialog.h"

namespace Ui {
class CLockWnd;
}

namespace clientframework {

class CLockWnd final : public Glimmet::CBaseDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLockWnd)

public:
    explicit CLockWnd(QWidget* parent = nullptr);
    ~CLockWnd() override;

    Ui::CLockWnd* formForTesting() const { return m_ui; }

public slots:
    void OnUnLock();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Ui::CLockWnd* m_ui = nullptr;
};

} // namespace clientframework
