#pragma once

// An integer validator by range that takes decimal digits only (and a minus
// sign when the range has negative numbers): no blanks, no plus sign, no
// group separators.

#include <QtGui/QIntValidator>

namespace Glimmet {

class CIntValidator final : public QIntValidator {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CIntValidator)

public:
    CIntValidator(int bottom, int top, QObject* parent = nullptr);
    ~CIntValidator() override = default;

    // Acceptable inside the range; Intermediate for an empty text or a
    // number that more digits can still bring into the range; Invalid
    // otherwise.
    State validate(QString& input, int& pos) const override;
};

} // namespace Glimmet
