/*
 * Maps a widget type to a display format and switches formats without losing the parts of the
 * value that the new one leaves out.
 */
#include "platform/Glimmet/CalendarEdit.h"

#include <QtCore/QDateTime>

#include "platform/Glimmet/DateTimeEdit.h"

namespace Glimmet {

CCalendarEdit::CCalendarEdit(QWidget* parent)
    : QDateTimeEdit(QDateTime(QDate::currentDate(), QTime(0, 0)), parent)
{
    setCalendarPopup(true);
    setDisplayFormat(formatOf(m_iType));
    SelectSectionOnClick(this);
}

QString CCalendarEdit::formatOf(int type)
{
    switch (type) {
    case kMinute:
        return QStringLiteral("yyyy-MM-dd hh:mm");
    case kHour:
        // The minutes are literal zeros: 13:45 shows as 13:00.
        return QStringLiteral("yyyy-MM-dd hh:00");
    case kMonth:
        return QStringLiteral("yyyy-MM");
    case kYear:
        return QStringLiteral("yyyy");
    // Day and week share this format.
    default:
        return QStringLiteral("yyyy-MM-dd");
    }
}

void CCalendarEdit::setWidgetType(int oldType, int newType)
{
    Q_UNUSED(oldType);
    // Corrected before it is stored, so widgetType() too reports a day for, say, 9.
    if (newType < kMinute || newType > kYear)
        newType = kDay;
    // The format drops sections from the edited value; keep it whole.
    const QDateTime kept = dateTime();
    m_iType = newType;
    setDisplayFormat(formatOf(newType));
    setDateTime(kept);
}

} // namespace Glimmet
