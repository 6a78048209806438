/*
 * Pairs two date-time editors so that the end does not fall before the begin. An edit of either
 * field reaches onChanged, which drags the other field along when they cross and then reports
 * both. SetDateTimeRange blocks the fields' signals and reports the range itself.
 */
#include "platform/Glimmet/RangeDateTimeEdit.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/DateTimeEdit.h"

namespace Glimmet {

CRangeDateTimeEdit::CRangeDateTimeEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_pBegin = new QDateTimeEdit(this);
    m_pBegin->setObjectName(QStringLiteral("m_pBeginDateTime"));
    m_pEnd = new QDateTimeEdit(this);
    m_pEnd->setObjectName(QStringLiteral("m_pEndDateTime"));
    for (QDateTimeEdit* e : {m_pBegin, m_pEnd}) {
        e->setCalendarPopup(true);
        SelectSectionOnClick(e);
        layout->addWidget(e);
    }
    const QDate today = QDate::currentDate();
    m_pBegin->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    // Connected after the initial values (today, 00:00:00 to 23:59:59), so construction announces
    // no change.
    connect(m_pBegin, &QDateTimeEdit::dateTimeChanged, this, [this] { onChanged(true); });
    connect(m_pEnd, &QDateTimeEdit::dateTimeChanged, this, [this] { onChanged(false); });
}

void CRangeDateTimeEdit::setDisplayFormat(const QString& format)
{
    m_pBegin->setDisplayFormat(format);
    m_pEnd->setDisplayFormat(format);
}

void CRangeDateTimeEdit::SetRangeLimit(int count, int mode)
{
    m_limitCount = count;
    m_limitMode = mode;
}

void CRangeDateTimeEdit::SetRangeEnable(bool enable)
{
    m_pBegin->setEnabled(enable);
    m_pEnd->setEnabled(enable);
}

void CRangeDateTimeEdit::setMaxMinDate(const QDate& minimum, const QDate& maximum)
{
    for (QDateTimeEdit* e : {m_pBegin, m_pEnd}) {
        e->setMinimumDate(minimum);
        e->setMaximumDate(maximum);
    }
}

void CRangeDateTimeEdit::SetDateTimeRange(const QDateTime& begin, const QDateTime& end)
{
    {
        // Unblocked, setting the begin could push the old end along and emit a half-set range. The
        // blockers end with this scope, before the emit.
        const QSignalBlocker b1(m_pBegin);
        const QSignalBlocker b2(m_pEnd);
        m_pBegin->setDateTime(begin);
        m_pEnd->setDateTime(end < begin ? begin : end);
    }
    emit SignalDataTimeChanged(m_pBegin->dateTime(), m_pEnd->dateTime());
}

void CRangeDateTimeEdit::GetDateTimeRange(QDateTime& begin, QDateTime& end) const
{
    begin = m_pBegin->dateTime();
    end = m_pEnd->dateTime();
}

void CRangeDateTimeEdit::onChanged(bool beginMoved)
{
    // Moving the other field below emits its own change and re-enters here; the flag drops that
    // call, so one edit gives one signal.
    if (m_adjusting)
        return;
    m_adjusting = true;
    QDateTime begin = m_pBegin->dateTime();
    QDateTime end = m_pEnd->dateTime();
    // The field just edited wins: a begin moved to 15:00 over an end of 12:00 sets the end to
    // 15:00.
    if (end < begin) {
        if (beginMoved)
            m_pEnd->setDateTime(begin);
        else
            m_pBegin->setDateTime(end);
    }
    m_adjusting = false;
    // Read again, because the local copies predate the correction.
    emit SignalDataTimeChanged(m_pBegin->dateTime(), m_pEnd->dateTime());
}

} // namespace Glimmet
