#include <easylogging++.h>

#include "tests/Common/Protocol/JSONStruct/Fuzz/PushFuzzInput.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Every broken text logs a line; at fuzzing rates that is only noise.
    el::Loggers::reconfigureAllLoggers(el::ConfigurationType::Enabled, "false");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzOneInput(data, size);
    return 0;
}
