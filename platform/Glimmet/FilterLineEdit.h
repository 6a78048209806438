#pragma once

// The toolkit's search field: every change of its text is told as
// SignalFilterChanged, and a clear button empties it. The look is the
// toolkit line edit's (skin selector Glimmet--CValidateLineEdit).

#include "platform/Glimmet/ValidateLineEdit.h"

namespace Glimmet {

class CFilterLineEdit : public CValidateLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFilterLineEdit)

public:
    explicit CFilterLineEdit(QWidget* parent = nullptr);
    ~CFilterLineEdit() override = default;

signals:
    void SignalFilterChanged(const QString& text);
};

} // namespace Glimmet
