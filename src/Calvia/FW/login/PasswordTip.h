#pragma once

#include <QtWidgets/QFrame>

namespace Ui {
class PasswordTip;
} // namespace Ui

namespace clientframework {

// The three password rules beside the password field while the first super
// user is created; each row shows whether the typed password meets it.
class CPasswordTip final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPasswordTip)

public:
    explicit CPasswordTip(QWidget* parent = nullptr);
    ~CPasswordTip() override;

    // Row 1 (two kinds), row 2 (length) and row 3 (not the user name): 1 met,
    // any other value unmet.
    void setCombinationRuleMet(int met);
    void setLengthRuleMet(int met);
    void setUserNameRuleMet(int met);

protected:
    void changeEvent(QEvent* event) override;

private:
    void resetTexts();
    void setRow(int row, int met);

    Ui::PasswordTip* m_ui = nullptr;
};

} // namespace clientframework
