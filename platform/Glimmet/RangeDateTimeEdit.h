#pragma once

// A time range input: two date-time fields, begin and end, the end kept at
// or after the begin. Every change of either end is told as
// SignalDataTimeChanged with both ends.

#include <QtCore/QDateTime>
#include <QtWidgets/QWidget>

class QDateTimeEdit;

namespace Glimmet {

class CRangeDateTimeEdit final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CRangeDateTimeEdit)

public:
    explicit CRangeDateTimeEdit(QWidget* parent = nullptr);
    ~CRangeDateTimeEdit() override = default;

    void setDisplayFormat(const QString& format);
    // The same, under the name the search columns use.
    void SetDateTimeFormat(const QString& format) { setDisplayFormat(format); }
    // Kept for the owner; the range itself stays open.
    void SetRangeLimit(int count, int mode);
    void SetRangeEnable(bool enable);
    void setMaxMinDate(const QDate& minimum, const QDate& maximum);
    void SetDateTimeRange(const QDateTime& begin, const QDateTime& end);
    void GetDateTimeRange(QDateTime& begin, QDateTime& end) const;

    QDateTimeEdit* beginEdit() const { return m_pBegin; }
    QDateTimeEdit* endEdit() const { return m_pEnd; }

signals:
    void SignalDataTimeChanged(QDateTime begin, QDateTime end);

private:
    void onChanged(bool beginMoved);

    QDateTimeEdit* m_pBegin = nullptr;
    QDateTimeEdit* m_pEnd = nullptr;
    int m_limitCount = 0;
    int m_limitMode = 0;
    bool m_adjusting = false;
};

} // namespace Glimmet
