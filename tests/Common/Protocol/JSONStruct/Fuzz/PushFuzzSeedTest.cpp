// The fuzzer's seed corpus (every push of the envelope corpus and a few
// broken texts) run as an ordinary test.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/Common/Protocol/JSONStruct/BodyTestUtil.h"
#include "tests/Common/Protocol/JSONStruct/Fuzz/PushFuzzInput.h"

namespace fs = std::filesystem;

TEST(PushFuzzSeeds, RunWithoutFault)
{
    std::size_t seeds = 0;
    for (const char* folder : {"seeds", "../WebSocket/corpus"}) {
        for (const auto& entry : fs::directory_iterator(fs::path(ATELON_TEST_DIR) / folder)) {
            const std::string text = bodytest::ReadFile(entry.path().string());
            FuzzOneInputAllBodies(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
            ++seeds;
        }
    }
    EXPECT_GT(seeds, 80u);
}
