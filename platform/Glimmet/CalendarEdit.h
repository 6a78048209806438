#pragma once

// The toolkit's calendar input for report periods: a date or date-time field
// with a calendar pop-up whose shown precision follows the period it picks
// (widget types 0 minute, 1 hour, 2 day, 3 week, 4 month, 5 year). The value
// is kept whole; only what the field shows and edits changes with the type.

#include <QtWidgets/QDateTimeEdit>

namespace Glimmet {

class CCalendarEdit : public QDateTimeEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCalendarEdit)

public:
    enum WidgetType { kMinute = 0, kHour = 1, kDay = 2, kWeek = 3, kMonth = 4, kYear = 5 };

    explicit CCalendarEdit(QWidget* parent = nullptr);
    ~CCalendarEdit() override = default;

    // Switches the field from type `oldType` to `newType`; a type outside 0
    // to 5 is taken as a day.
    void setWidgetType(int oldType, int newType);
    int widgetType() const { return m_iType; }

    // The display format of a widget type.
    static QString formatOf(int type);

private:
    int m_iType = kDay;
};

} // namespace Glimmet
