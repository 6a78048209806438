#pragma once

// The toolkit's search field of list pages: the filter field (every change
// of its text told as SignalFilterChanged, a clear button) with the search
// field's setters. Skin selector Glimmet--CSearchLineEdit.

#include "platform/Glimmet/FilterLineEdit.h"

namespace Glimmet {

class CSearchLineEdit final : public CFilterLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSearchLineEdit)

public:
    explicit CSearchLineEdit(QWidget* parent = nullptr);
    ~CSearchLineEdit() override = default;

    void SetPlaceholderText(const QString& text) { setPlaceholderText(text); }
    // At most `length` characters can be typed or set.
    void SetMaxLineEditLength(int length) { setMaxLength(length); }
};

} // namespace Glimmet
