#include "platform/Glimmet/DateTimeEdit.h"

namespace Glimmet {

CDateTimeEdit::CDateTimeEdit(QWidget* parent)
    : QDateTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Today's start, so a first search covers the day.
    setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0, 0)));
}

} // namespace Glimmet
