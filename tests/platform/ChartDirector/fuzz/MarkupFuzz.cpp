// Arbitrary text through the kit's markup parser, its escape and the value
// fields: nothing may crash, and escaped text must read back as it stands.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ChartDirector/ChartDirector.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)Chart::parseMarkup(text);
    (void)Chart::markupPlainText(text);
    double v = 0;
    if (size >= sizeof(double))
        __builtin_memcpy(&v, data, sizeof(double));
    if (!(v > -1e13 && v < 1e13))
        v = 63840000000.0;
    (void)Chart::formatValueTemplate(text, v);
    // Text without line breaks, escaped into a box, shows as it stands.
    std::string line;
    for (char c : text)
        if (c != '\n')
            line += c;
    const std::string box = "<*block*><*font,color=FFFFFF*>" + Chart::escapeMarkup(line) + "<*/font*><*/*>";
    if (Chart::markupPlainText(box) != line)
        std::abort();
    return 0;
}
