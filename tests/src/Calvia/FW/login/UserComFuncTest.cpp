/*
 * Checks the untranslated name of each user type and that the unknown types 3 and -1 give an empty
 * one.
 */
#include <gtest/gtest.h>

#include "src/Calvia/FW/login/UserComFunc.h"

namespace {

TEST(UserComFuncTest, TypeNames)
{
    struct Case {
        int type;
        const char* name;
    } cases[] = {{0, "SuperUser"}, {1, "Administrator"}, {2, "Operator"}, {3, ""}, {-1, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(CUserComFunc::userTypeName(c.type), QLatin1String(c.name)) << c.type;
}

} // namespace
