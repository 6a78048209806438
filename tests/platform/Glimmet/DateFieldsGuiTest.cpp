// The toolkit's date and time fields take typed digits section by section,
// as a date field does, and refuse what their range does not hold.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QDateTime>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLineEdit>

#include "platform/Glimmet/CalendarEdit.h"
#include "platform/Glimmet/DateTimeEdit.h"
#include "platform/Glimmet/RangeDateTimeEdit.h"

namespace {

// Each case starts from this value and changes one section, so the other sections of the expected
// value stay at 15 May 2024, 10:00.
const QDateTime kStart(QDate(2024, 5, 15), QTime(10, 0, 0));

// One field of each kind, as the search and log pages set them up, shown
// with the keyboard focus; the range's fields hold 1971-01-01 to 2050-12-30.
struct Field {
    // Deletes the whole widget at the end of a case. For the range, edit is one of the two fields
    // inside it and must not be used once owner is gone.
    std::unique_ptr<QWidget> owner;
    QDateTimeEdit* edit = nullptr;
};

Field dateTimeEdit()
{
    auto* edit = new Glimmet::CDateTimeEdit;
    edit->setCalendarPopup(true);
    return { std::unique_ptr<QWidget>(edit), edit };
}

Field calendarEdit()
{
    auto* edit = new Glimmet::CCalendarEdit;
    edit->setWidgetType(Glimmet::CCalendarEdit::kDay, Glimmet::CCalendarEdit::kMinute);
    return { std::unique_ptr<QWidget>(edit), edit };
}

// Makes a whole range widget and hands out only the field asked for. The end starts an hour after
// the begin, at 11:00, until the test sets it to kStart.
Field rangeEnd(bool begin)
{
    auto* range = new Glimmet::CRangeDateTimeEdit;
    range->setDisplayFormat(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    range->setMaxMinDate(QDate(1971, 1, 1), QDate(2050, 12, 30));
    range->SetDateTimeRange(kStart, kStart.addSecs(3600));
    return { std::unique_ptr<QWidget>(range), begin ? range->beginEdit() : range->endEdit() };
}

struct Case {
    const char* name;
    QDateTimeEdit::Section section;
    const char* typed;
    QDateTime expected;
    // Only the range's fields have bounds inside the typed years.
    bool boundedOnly = false;
};

// Types into one section the way a user does and ends with Enter. An ASSERT here leaves only this
// function; the caller still compares the value afterwards.
void typeInto(QDateTimeEdit* edit, const Case& c)
{
    // The range's end field would otherwise start at 11:00 and miss the expected hour.
    edit->setDateTime(kStart);
    edit->window()->show();
    edit->activateWindow();
    edit->setFocus();
    // focusWidget() is null until the window is active, so the keys would have no receiver without
    // this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
    // With the section selected, the first digit replaces its old text instead of being added to
    // it.
    edit->setSelectedSection(c.section);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
    // Enter makes the field take over the typed text before its value is read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
}

TEST(DateFields, TypedDigitsSetEachSectionWithinTheRange)
{
    // The last two years lie one step outside the range's bounds: 2051 is past 2050-12-30 and 1970
    // is before 1971-01-01. The field must then keep kStart.
    const std::vector<Case> cases = {
        { "year", QDateTimeEdit::YearSection, "2023", QDateTime(QDate(2023, 5, 15), QTime(10, 0, 0)) },
        { "day", QDateTimeEdit::DaySection, "20", QDateTime(QDate(2024, 5, 20), QTime(10, 0, 0)) },
        { "hour", QDateTimeEdit::HourSection, "08", QDateTime(QDate(2024, 5, 15), QTime(8, 0, 0)) },
        // The digit that would make day 32 is refused; the 3 stays.
        { "no 32nd day", QDateTimeEdit::DaySection, "32", QDateTime(QDate(2024, 5, 3), QTime(10, 0, 0)) },
        { "after the range", QDateTimeEdit::YearSection, "2051", kStart, true },
        { "before the range", QDateTimeEdit::YearSection, "1970", kStart, true },
    };
    struct Kind {
        const char* name;
        std::function<Field()> make;
        bool bounded;
    };
    const std::vector<Kind> kinds = {
        { "CDateTimeEdit", dateTimeEdit, false },
        { "CCalendarEdit", calendarEdit, false },
        { "range begin", [] { return rangeEnd(true); }, true },
        { "range end", [] { return rangeEnd(false); }, true },
    };
    for (const Kind& kind : kinds)
        for (const Case& c : cases) {
            // In a field without these bounds, 2051 and 1970 are plain valid years, so the
            // expected kStart would be wrong there.
            if (c.boundedOnly && !kind.bounded)
                continue;
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            // A new field for each case keeps typed text, selection and focus of one case out of
            // the next.
            Field field = kind.make();
            typeInto(field.edit, c);
            EXPECT_EQ(field.edit->dateTime(), c.expected) << field.edit->text().toStdString();
        }
}

// The middle of a section's text: where a click puts the cursor between two
// of its digits.
QPoint insideSection(QDateTimeEdit* edit, QDateTimeEdit::Section section)
{
    auto* line = edit->findChild<QLineEdit*>();
    const QString text = line->text();
    // Stays -1 if the field does not show the section; the point then falls at the start of the
    // text.
    int start = -1;
    for (int i = 0; i < edit->sectionCount(); ++i) {
        if (edit->sectionAt(i) == section) {
            // Selecting a section selects its characters in the line edit, which gives their
            // offset without parsing the format. In "2024.05.15 10:00:00" the day starts at 8, so
            // the text up to 9, "2024.05.1", is measured and the point falls between the 1 and the
            // 5.
            edit->setSelectedSection(section);
            start = line->selectionStart();
        }
    }
    // Drops the selection again; otherwise the test would type over a selected section even if the
    // click had done nothing.
    edit->setSelectedSection(QDateTimeEdit::NoSection);
    const QFontMetrics metrics(line->font());
    // The line edit draws its text 2 pixels inside its contents.
    const int x = line->contentsRect().left() + line->textMargins().left() + 2
        + metrics.horizontalAdvance(text.left(start + 1));
    return { x, line->height() / 2 };
}

TEST(DateFields, AClickIntoASectionLetsTypedDigitsReplaceIt)
{
    struct Click {
        const char* name;
        QDateTimeEdit::Section section;
        const char* typed;
        QDateTime expected;
    };
    // The typed digits must replace the whole section although the click left the cursor in the
    // middle of it: "05" over "15" gives day 5.
    const std::vector<Click> clicks = {
        { "day", QDateTimeEdit::DaySection, "05", QDateTime(QDate(2024, 5, 5), QTime(10, 0, 0)) },
        { "year", QDateTimeEdit::YearSection, "2023", QDateTime(QDate(2023, 5, 15), QTime(10, 0, 0)) },
        { "month", QDateTimeEdit::MonthSection, "11", QDateTime(QDate(2024, 11, 15), QTime(10, 0, 0)) },
    };
    const std::vector<std::pair<const char*, std::function<Field()>>> kinds = {
        { "CDateTimeEdit", dateTimeEdit },
        { "CCalendarEdit", [] {
             Field f = calendarEdit();
             // The history's day field.
             static_cast<Glimmet::CCalendarEdit*>(f.edit)->setWidgetType(
                 Glimmet::CCalendarEdit::kMinute, Glimmet::CCalendarEdit::kDay);
             return f;
         } },
        { "range begin", [] { return rangeEnd(true); } },
    };
    for (const auto& kind : kinds)
        for (const Click& c : clicks) {
            SCOPED_TRACE(std::string(kind.first) + ": " + c.name);
            Field field = kind.second();
            QDateTimeEdit* edit = field.edit;
            edit->setDateTime(kStart);
            // insideSection measures from the left edge of the line edit, which is right only
            // while the text is not scrolled, so the field needs a width that shows it.
            edit->window()->resize(260, 40);
            edit->window()->show();
            edit->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(edit->window()));
            auto* line = edit->findChild<QLineEdit*>();
            // The click goes to the inner line edit, as the point is in its coordinates and not in
            // those of the date field.
            QTest::mouseClick(line, Qt::LeftButton, {}, insideSection(edit, c.section));
            // Lets whatever the click has queued run before the first digit arrives, so that a
            // selection made late is in place.
            QCoreApplication::processEvents();
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
            EXPECT_EQ(edit->dateTime(), c.expected) << edit->text().toStdString();
        }
}

} // namespace
