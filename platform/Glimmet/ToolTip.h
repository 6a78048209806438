#pragma once

// The toolkit's input-error tip: a short text beside a field that was filled
// wrongly (selector #GlimmetToolTip in the skin). One tip at a time.

#include <QtCore/QPoint>
#include <QtCore/QString>

class QWidget;

namespace Glimmet {

class CToolTip final {
public:
    CToolTip() = delete;

    // Shows `text` with its top-left corner at `globalPos` for
    // `milliseconds` (0: until the next call or HideText). `parent` ties the
    // tip to that widget's window; an empty text hides the tip.
    static void ShowText(const QPoint& globalPos, const QString& text, QWidget* parent = nullptr,
        int milliseconds = kDefaultDisplayMs);
    // The input-error form: puts the focus on `field` and shows `text` at the
    // field's top-left corner, tied to the field.
    static void ShowAtField(QWidget* field, const QString& text);
    static void HideText();
    static bool IsVisible();
    // The text of the tip on show; empty when none is.
    static QString GetText();

    static constexpr int kDefaultDisplayMs = 3000;
};

} // namespace Glimmet
