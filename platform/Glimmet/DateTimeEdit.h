#pragma once

// The toolkit's date and time field: "yyyy-MM-dd hh:mm:ss", optionally with
// a calendar pop-up.

#include <QtWidgets/QDateTimeEdit>

namespace Glimmet {

class CDateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDateTimeEdit)

public:
    explicit CDateTimeEdit(QWidget* parent = nullptr);
    ~CDateTimeEdit() override = default;
};

// A click into the field selects the section under the pointer, as the arrow
// keys do, so that typed digits replace that section. Without it the cursor
// lands between two digits and every digit typed makes the section too long
// and is refused. Every date field of the toolkit does this.
void SelectSectionOnClick(QDateTimeEdit* edit);

} // namespace Glimmet
