#pragma once

#include "platform/Glimmet/ValidateLineEdit.h"

class QHBoxLayout;
class QLabel;

namespace clientframework {

// A line edit with a fixed unit text ("min", "%", ...) inside its right end.
class LineEditWithText final : public Glimmet::CValidateLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LineEditWithText)

public:
    explicit LineEditWithText(QWidget* parent = nullptr);
    ~LineEditWithText() override = default;

    // The unit text; the label becomes as wide as the text plus 10 pixels.
    void setSuffixText(const QString& text);

    QLabel* suffixLabelForTesting() const { return m_pSuffixLabel; }

private:
    void fitSuffixLabel();

    QHBoxLayout* m_pLayout = nullptr;
    QLabel* m_pSuffixLabel = nullptr;
};

} // namespace clientframework
