// The alarm detail an operator reads: the parts of the text the service
// stored, in either language, written out again in the language whose
// translations are installed (the staged ones).

#include <QtCore/QTranslator>

#include <gtest/gtest.h>

#include "platform/Dorvane/Translations.h"
#include "src/Calvia/FW/alarms/AlarmDetailText.h"

using clientframework::AlarmDetailParts;
using clientframework::CAlarmDetailText;

namespace {

// Holds one language's translations for as long as it lives. Each case makes its own inside the
// loop, so one language is taken out before the next is put in and the two never mix.
class Language {
public:
    explicit Language(int type)
        : m_translators(
            Dorvane::loadTranslations(type, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/"))))
    {
    }
    ~Language() { Dorvane::unloadTranslations(m_translators); }
    // False when no translation file was found. The cases stop there, since their texts would
    // otherwise be compared without the translations they depend on.
    bool loaded() const { return !m_translators.isEmpty(); }

private:
    // Kept because unloading needs the very translators that loading returned.
    QVector<QTranslator*> m_translators;
};

// These are the type numbers loadTranslations() takes to choose the language.
constexpr int kEnglish = 0;
constexpr int kChinese = 1;

// What the service writes, in each language, for the same alarms.
const char* const kEnAbove = "Area1: highest temperature 62.5 \xC2\xB0"
                             "C is above the alarm value 60.0 \xC2\xB0"
                             "C";
const char* const kZhAbove = "Area1\xEF\xBC\x9A\xE6\x9C\x80\xE9\xAB\x98\xE6\xB8\xA9 62.5\xE2\x84\x83 "
                             "\xE9\xAB\x98\xE4\xBA\x8E\xE6\x8A\xA5\xE8\xAD\xA6\xE5\x80\xBC 60.0\xE2\x84\x83";
// The rule's name holds ": ", the same mark that ends a rule name in the English text, so cutting
// at the first one would give "Line" and lose the rest. The literal is broken before the C because
// a hex escape takes in every hex digit that follows, and C is one.
const char* const kEnBelow = "Line: 2: lowest temperature -3.0 \xC2\xB0"
                             "C is below the alert value 1.5 \xC2\xB0"
                             "C";
const char* const kZhBelow = "Line: 2\xEF\xBC\x9A\xE6\x9C\x80\xE4\xBD\x8E\xE6\xB8\xA9 -3.0\xE2\x84\x83 "
                             "\xE4\xBD\x8E\xE4\xBA\x8E\xE9\xA2\x84\xE8\xAD\xA6\xE5\x80\xBC 1.5\xE2\x84\x83";
const char* const kEnDiff = "Pair: temperature difference 12.0 \xC2\xB0"
                            "C is above the alert value 10.0 \xC2\xB0"
                            "C";
const char* const kZhDiff = "Pair\xEF\xBC\x9A\xE6\xB8\xA9\xE5\xB7\xAE 12.0\xE2\x84\x83 "
                            "\xE9\xAB\x98\xE4\xBA\x8E\xE9\xA2\x84\xE8\xAD\xA6\xE5\x80\xBC 10.0\xE2\x84\x83";
const char* const kEnOffline = "The device D2 dome went offline.";
// Broken before D2 for the same reason: D and 2 would be read as part of the escape.
const char* const kZhOffline = "\xE8\xAE\xBE\xE5\xA4\x87"
                               "D2 dome\xE7\xA6\xBB\xE7\xBA\xBF";

TEST(AlarmDetailTextGuiTest, StoredDetailsReadInTheLanguageInUse)
{
    struct Case {
        const char* name;
        int language;
        const char* stored;
        const char* shown;
    };
    // Each kind of text is taken across the languages in both directions. A text that fits no
    // known form comes back unchanged, and so does one whose value and threshold have different
    // units, even though its wording fits.
    const Case cases[] = {
        { "English kept in English", kEnglish, kEnAbove, kEnAbove },
        { "English read in Chinese", kChinese, kEnAbove, kZhAbove },
        { "Chinese read in English", kEnglish, kZhAbove, kEnAbove },
        { "Chinese kept in Chinese", kChinese, kZhAbove, kZhAbove },
        { "below the alert value, a rule holding \": \", to Chinese", kChinese, kEnBelow, kZhBelow },
        { "below the alert value to English", kEnglish, kZhBelow, kEnBelow },
        { "a difference to Chinese", kChinese, kEnDiff, kZhDiff },
        { "a difference to English", kEnglish, kZhDiff, kEnDiff },
        { "offline to Chinese", kChinese, kEnOffline, kZhOffline },
        { "offline to English", kEnglish, kZhOffline, kEnOffline },
        { "another text as it is", kChinese, "Door opened", "Door opened" },
        { "value and threshold in two units: as it is", kChinese,
            "A: highest temperature 62.5 \xC2\xB0"
            "C is above the alarm value 60.0 K",
            "A: highest temperature 62.5 \xC2\xB0"
            "C is above the alarm value 60.0 K" },
        { "an empty text", kEnglish, "", "" },
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        const Language language(c.language);
        ASSERT_TRUE(language.loaded());
        EXPECT_EQ(CAlarmDetailText::display(std::string(c.stored)), QString::fromUtf8(c.shown));
    }
}

TEST(AlarmDetailTextGuiTest, ComposesEveryPartInBothLanguages)
{
    AlarmDetailParts parts;
    // The %1 is part of the rule's name and must come out as it stands. Filling the text in with
    // one arg() after another could put a later part in its place.
    parts.rule = QStringLiteral("R%1");
    parts.feature = AlarmDetailParts::kAverage;
    // One decimal is written, so 98.64 becomes 98.6 and cannot be read back in full. The threshold
    // 95 becomes 95.0 and returns exactly, which is why that number is compared after parsing.
    parts.value = 98.64;
    parts.above = true;
    // False chooses the words "alert value"; true would give "alarm value".
    parts.alarmValue = false;
    parts.threshold = 95;
    parts.unit = AlarmDetailParts::kFahrenheit;
    struct Case {
        int language;
        const char* text;
    };
    const Case cases[] = {
        { kEnglish,
            "R%1: average temperature 98.6 \xC2\xB0"
            "F is above the alert value 95.0 \xC2\xB0"
            "F" },
        { kChinese,
            "R%1\xEF\xBC\x9A\xE5\xB9\xB3\xE5\x9D\x87\xE6\xB8\xA9 98.6\xE2\x84\x89 "
            "\xE9\xAB\x98\xE4\xBA\x8E\xE9\xA2\x84\xE8\xAD\xA6\xE5\x80\xBC 95.0\xE2\x84\x89" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const Language language(c.language);
        const QString text = CAlarmDetailText::compose(parts);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        AlarmDetailParts back;
        // Reads back the text just composed while the same language is installed, so the parts
        // have to survive the way out and back in both languages.
        ASSERT_TRUE(CAlarmDetailText::parse(text, back));
        EXPECT_EQ(back.rule, parts.rule);
        EXPECT_EQ(back.feature, parts.feature);
        EXPECT_EQ(back.unit, parts.unit);
        EXPECT_FALSE(back.alarmValue);
        EXPECT_DOUBLE_EQ(back.threshold, 95.0);
    }
}

} // namespace
