/*
 * Checks that two parameter wrappers, once init has accepted a device and a channel, answer with
 * the values of the simulated site's JSON file. The site has to be loaded first, and init refuses
 * a channel or device that cannot answer.
 */
#include <gtest/gtest.h>

#include "platform/Quarrin/AgcParamKeldaWraper.h"
#include "platform/Quarrin/ThermometryBasicParamKeldaWraper.h"
#include "platform/SimSite/Site.h"

TEST(Quarrin, WrappersAnswerFromTheSite)
{
    ASSERT_TRUE(simsite::Site::instance().load(std::string(ATELON_SOURCE_DIR) + "/resources/sim/site.json"));
    quarrin::ThermometryBasicParamKeldaWraper basic;
    ASSERT_TRUE(basic.init(1001, 1));
    EXPECT_EQ(basic.get_value(quarrin::kdistanceMode, ""), "selfAdapt");
    EXPECT_EQ(basic.get_TempRange(), "0~1200");
    EXPECT_EQ(basic.get_DistanceUnit(), 0);
    // A key the wrapper does not know gives back the caller's default.
    EXPECT_EQ(basic.get_value("noSuchKey", "dflt"), "dflt");
    EXPECT_FALSE(basic.init(1001, 9)); // no such channel
    EXPECT_FALSE(basic.init(1006, 1)); // offline device

    quarrin::AgcParamKeldaWraper agc;
    ASSERT_TRUE(agc.init(1001, 1));
    const quarrin::AgcParam p = agc.getAGCParam();
    EXPECT_EQ(p.mode, 1);
    EXPECT_FLOAT_EQ(p.highTemperature, 80.0f);
    EXPECT_FLOAT_EQ(p.lowTemperature, 10.0f);
}
