#pragma once

// The toolkit's plain line edit, used as an in-place editor of table cells;
// the look comes from the skin (selector Glimmet--CLineEdit).

#include <QtWidgets/QLineEdit>

namespace Glimmet {

class CLineEdit : public QLineEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLineEdit)

public:
    explicit CLineEdit(QWidget* parent = nullptr);
    ~CLineEdit() override = default;
};

} // namespace Glimmet
