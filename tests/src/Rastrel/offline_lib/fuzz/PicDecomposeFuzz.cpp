// Fuzz target: picture decompose, then regenerate what was decomposed.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "src/Rastrel/offline_lib/offline_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > (1u << 24)) {
        return 0;
    }
    // An exact-size copy so that any read past the end is caught.
    std::vector<unsigned char> pic(data, data + size);
    // The record is large: kept for the process and cleared per input.
    static auto *info = new OFFLINE_PIC_INFO_V2;
    std::memset(info, 0, sizeof(*info));
    if (Offline_Pic_Decompose_V2(pic.data(), static_cast<int>(pic.size()), info) != 0) {
        return 0;
    }
    // Whatever decomposes must generate back to exactly its predicted size.
    unsigned int predicted = 0;
    if (Offline_Pic_Get_Size(info, &predicted) != 0) {
        std::abort();
    }
    std::vector<unsigned char> out(predicted);
    int len = static_cast<int>(predicted);
    if (Offline_Pic_Generate_V2(info, out.data(), &len) != 0 || static_cast<unsigned int>(len) != predicted) {
        std::abort();
    }
    return 0;
}
