// Opens a raw-data file the client wrote with the recorder's own readers, so
// that an end-to-end run knows the file is whole:
//
//   e2e_raw_reader picture FILE   a raw capture (thermal picture)
//   e2e_raw_reader video FILE     a raw recording
//
// Prints what it read ("picture ok" or "video N frames") and ends with 0, or
// names the fault and ends with 1.

#include <cstdio>
#include <cstring>

#include "tests/src/Rastrel/RecordingReader.h"

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "picture") != 0 && std::strcmp(argv[1], "video") != 0)) {
        std::fprintf(stderr, "usage: e2e_raw_reader picture|video FILE\n");
        return 2;
    }
    if (std::strcmp(argv[1], "picture") == 0) {
        const rectest::Picture picture = rectest::readPicture(argv[2]);
        if (!picture.ok) {
            std::printf("picture unreadable: %s\n", argv[2]);
            return 1;
        }
        std::printf("picture ok\n");
        return 0;
    }
    const rectest::Recording recording = rectest::readRecording(argv[2]);
    if (!recording.ok || recording.headers.empty()) {
        std::printf("video unreadable (%zu frames read): %s\n", recording.headers.size(), argv[2]);
        return 1;
    }
    std::printf("video %zu frames\n", recording.headers.size());
    return 0;
}
