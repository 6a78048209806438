#pragma once

// A password field that reports focus changes (a caller shows its rule tip
// while the field has the focus) and can carry a picture button inside its
// left end.

#include "platform/Glimmet/PasswordLineEdit.h"

class QPushButton;

namespace Glimmet {

class CFancyPasswordLineEdit final : public CPasswordLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFancyPasswordLineEdit)

public:
    explicit CFancyPasswordLineEdit(QWidget* parent = nullptr);
    ~CFancyPasswordLineEdit() override = default;

    // Shows `picture` (a file or resource path) on the left-side button, or
    // hides the button; the text starts right of a visible button.
    void SetLeftBtnPixmap(const QString& picture, bool visible = true);
    QPushButton* GetLeftBtn() const { return m_pLeftBtn; }

signals:
    void SignalFocusIn();
    void SignalFocusOut();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* m_pLeftBtn = nullptr;
};

} // namespace Glimmet
