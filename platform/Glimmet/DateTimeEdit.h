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

} // namespace Glimmet
