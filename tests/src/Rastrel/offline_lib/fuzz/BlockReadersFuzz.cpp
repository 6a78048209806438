// Fuzz target: the readers that pick single blocks or values out of a
// picture, identification, the in-place rewrite and the acoustic decompose.
#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Rastrel/offline_lib/offline_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0 || size > (1u << 24)) {
        return 0;
    }
    std::vector<unsigned char> pic(data, data + size);
    const int len = static_cast<int>(size);
    (void)Offline_Pic_Identification(pic.data(), len);
    (void)Sub_Offline_Pic_No_Tag_Identify(pic.data(), len);

    OFFLINE_AUDIO_REMARK_OUT audio{};
    OFFLINE_TEXT_REMARK_OUT text{};
    OFFLINE_DEVICE_INFO device{};
    TEMP_CTRL_CFG temp{};
    (void)Offline_Pic_Get_Additional_Info(pic.data(), len, OFFLINE_ADD_INFO_AUDIO, &audio);
    (void)Offline_Pic_Get_Additional_Info(pic.data(), len, OFFLINE_ADD_INFO_TEXT, &text);
    (void)Offline_Pic_Get_Additional_Info(pic.data(), len, OFFLINE_ADD_INFO_DEVICE, &device);
    (void)Offline_Pic_Get_Additional_Info(pic.data(), len, OFFLINE_ADD_INFO_TEMP, &temp);
    // Readers hand out pointers into the picture: they must stay inside it.
    volatile unsigned char sink = 0;
    for (uint32_t i = 0; audio.data && i < audio.audio_file_length; ++i) sink = sink + audio.data[i];
    for (uint32_t i = 0; text.data && i < text.text_file_length; ++i) sink = sink + text.data[i];
    for (int kind = 1; kind <= 4; ++kind) {
        float v;
        (void)Offline_Pic_Get_Raw_Adddata(pic.data(), len, kind, &v);
    }

    // The load information of a raw video is decomposed from its first byte.
    // The records are large: kept for the process and cleared per input, so
    // that every input does not pay for fresh pages.
    static auto *info = new OFFLINE_PIC_INFO_V2;
    std::memset(info, 0, sizeof(*info));
    (void)Offline_Video_Decompose_LoadInfo(pic.data(), len, info);

    static auto *aic = new OFFLINE_AIC_PIC_INFO;
    std::memset(aic, 0, sizeof(*aic));
    (void)Offline_Aic_Pic_Decompose(pic.data(), len, aic);

    std::vector<unsigned char> copy = pic;
    int copyLen = len;
    const int value = 11;
    (void)Offline_Pic_Write_info(copy.data(), &copyLen, OFFLINE_WRITE_DIAG_RESULT, &value);
    return 0;
}
