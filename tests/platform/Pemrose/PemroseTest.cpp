/*
 * Checks that once initPemrose has succeeded the static getters give the configured names, and
 * that the background executable's name comes without its .exe suffix.
 */
#include <gtest/gtest.h>

#include "platform/Pemrose/Pemrose.h"

using PemroseSpace::Pemrose;

TEST(Pemrose, NamesFromTheEmbeddedConfiguration)
{
    ASSERT_TRUE(Pemrose::initPemrose());
    EXPECT_EQ(Pemrose::getSoftName(), "Varnok Atelon");
    EXPECT_EQ(Pemrose::getClientExeName(), "Calvia");
    EXPECT_EQ(Pemrose::getBackgroundExeName(), "Brovin");
    EXPECT_FALSE(Pemrose::getBackgroundSoftwareName().empty());
    EXPECT_FALSE(Pemrose::getVersionNumber().empty());
    EXPECT_EQ(Pemrose::getBackgroundExeName().find(".exe"), std::string::npos);
}
