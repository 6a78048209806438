// A stand-in for the thermal analysis program in end-to-end runs (never
// installed; a run copies it into its tree as "Analyzer Tool/Varnok
// Analyzer"). Asked with "--help" it prints the options the client looks
// for and ends; any other start appends its arguments, one per line after a
// "start" line, to the file named by ATELON_STUB_ANALYZER_ARGS (else
// "<program>.args") and ends.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: analyzer -t -F FILE -H HOME --UT N --UD N --openFrom NAME [-L N -S N]\n");
        return 0;
    }
    const char* named = std::getenv("ATELON_STUB_ANALYZER_ARGS");
    const std::string log = named && *named ? std::string(named) : std::string(argv[0]) + ".args";
    std::FILE* out = std::fopen(log.c_str(), "a");
    if (!out)
        return 1;
    std::fprintf(out, "start\n");
    for (int i = 1; i < argc; ++i)
        std::fprintf(out, "%s\n", argv[i]);
    return std::fclose(out) == 0 ? 0 : 1;
}
