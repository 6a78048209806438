/*
 * Checks the user type names twice in one process, first as bare keys and then with the Chinese
 * translators loaded, which shows that the name is looked up at each call. Types outside 0 to 2
 * give an empty name both times.
 */
#include <QtCore/QTranslator>

#include <gtest/gtest.h>

#include "platform/Dorvane/Translations.h"
#include "src/Calvia/FW/login/UserComFunc.h"

namespace {

// Without a translation the keys show; with the shipped Chinese one the
// words follow it.
TEST(UserComFuncGuiTest, TypeNames)
{
    struct Case {
        int type;
        const char* key;
        const char* chinese;
    } cases[] = {{0, "SuperUser", "\xe8\xb6\x85\xe7\xba\xa7\xe7\x94\xa8\xe6\x88\xb7"},
        {1, "Administrator", "\xe7\xae\xa1\xe7\x90\x86\xe5\x91\x98"}, {2, "Operator", "\xe6\x93\x8d\xe4\xbd\x9c\xe5\x91\x98"},
        {3, "", ""}, {-1, "", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CUserComFunc::userTypeName(c.type), QLatin1String(c.key)) << c.type;

    const QVector<QTranslator*> chinese =
        Dorvane::loadTranslations(1, QString::fromUtf8(atelonPath(ATELON_STAGE_DIR, "/Client/translations/")));
    ASSERT_FALSE(chinese.isEmpty()) << "the shipped translations are staged";
    for (const Case& c : cases)
        EXPECT_EQ(CUserComFunc::userTypeName(c.type), QString::fromUtf8(c.chinese)) << c.type;
    // The translators act on the whole application, so they are removed to leave later tests with
    // the bare keys.
    Dorvane::unloadTranslations(chinese);
}

} // namespace
