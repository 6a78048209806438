#pragma once

// A combo box whose entries can be narrowed by typing: the field is
// editable, the pop-up of the completer lists the entries whose text
// contains the typed text (any case), and choosing one makes it current.
// Typing never adds an entry; when the field loses the focus or Return is
// pressed on a text that names no entry, the current entry's text comes
// back. Skin selector Glimmet--CFilterComboBox.

#include "platform/Glimmet/ComboBox.h"

namespace Glimmet {

class CFilterComboBox final : public CComboBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFilterComboBox)

public:
    explicit CFilterComboBox(QWidget* parent = nullptr);
    ~CFilterComboBox() override = default;

    // Also gives the completer the model, so that it filters the same rows.
    void setModel(QAbstractItemModel* model);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onCompleterActivated(const QString& text);
    // The field shows the current entry's text again.
    void restoreText();
};

} // namespace Glimmet
