// Fuzz target: the raw-video reader and finishing steps on a file image held
// in a memory stream.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "src/Rastrel/offline_lib/offline_engine.h"

// Feeds one input to the video code twice: first as a whole file behind a stdio stream, then as a
// single raw frame. The head parsed from the stream supplies the offsets for cutting frames and
// the extend block out of the same buffer. The two update calls run even when the head is
// rejected.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > (1u << 24)) {
        return 0;
    }
    std::vector<unsigned char> file(data, data + size);
    // The stream works directly on the vector's storage, so file must stay alive and unresized
    // until fclose.
    FILE *fd = fmemopen(file.data(), file.size(), "r+b");
    if (fd == nullptr) {
        return 0;
    }
    OFFLINE_VIDEO_INFO vi{};
    if (Offline_Video_Decompose_Video_Info(fd, &vi) == 0) {
        // Split the frames the head promises, as far as the file holds them.
        for (int i = 0; i < 64; ++i) {
            // Widened to 64 bits before multiplying, so a huge length cannot wrap past the bounds
            // check.
            const int64_t at = static_cast<int64_t>(vi.first_raw_data_offset) + static_cast<int64_t>(i) * vi.one_raw_data_length;
            // With size 250, offset 100 and length 50, frames at 100, 150 and 200 pass; 250 + 50
            // exceeds 250 and ends the loop.
            if (at < 0 || vi.one_raw_data_length <= 0 || at + vi.one_raw_data_length > static_cast<int64_t>(size)) {
                break;
            }
            std::vector<unsigned char> frame(file.begin() + at, file.begin() + at + vi.one_raw_data_length);
            OFFLINE_VIDEO_FRAME fr{};
            int32_t len = vi.one_raw_data_length;
            if (Offline_Video_Decompose_One_Raw_Frame(frame.data(), &len, &fr) != 0) {
                break;
            }
        }
        if (vi.extend_info_offset > 0 && vi.extend_info_length > 0 &&
            static_cast<int64_t>(vi.extend_info_offset) + vi.extend_info_length <= static_cast<int64_t>(size)) {
            std::vector<unsigned char> block(file.begin() + vi.extend_info_offset,
                                             file.begin() + vi.extend_info_offset + vi.extend_info_length);
            auto load = std::make_unique<FRAME_LOAD_INFO>();
            std::memset(load.get(), 0, sizeof(*load));
            (void)Offline_Video_Decompose_LoadInfo(block.data(), vi.extend_info_length, load.get());
        }
    }
    (void)Offline_Video_Update_General_Info(fd);
    (void)Offline_Video_Update_Frame_Header(fd);
    std::fclose(fd);

    // The whole input as one frame image.
    std::vector<unsigned char> frame(data, data + size);
    OFFLINE_VIDEO_FRAME fr{};
    // The cast cannot overflow, as size is at most 16777216 here.
    int32_t len = static_cast<int32_t>(size);
    (void)Offline_Video_Decompose_One_Raw_Frame(frame.data(), &len, &fr);
    return 0;
}
