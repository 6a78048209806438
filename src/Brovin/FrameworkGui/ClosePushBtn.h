#pragma once

#include <QPushButton>

namespace serverframework {

// Title-bar close button of the frameless dialogs: it swallows mouse moves so
// that they neither change its look nor drag the dialog behind it.
class CClosePushBtn final : public QPushButton {
    Q_OBJECT

public:
    explicit CClosePushBtn(QWidget* parent = nullptr) : QPushButton(parent) {}

protected:
    void mouseMoveEvent(QMouseEvent*) override {}
};

} // namespace serverframework
