#pragma once

#include <cstdio>

// The host programs report each failed check and end with a non-zero exit
// code, so CTest sees every failure of a run, not only the first.
namespace hostcheck {
inline int g_failures = 0;
} // namespace hostcheck

#define CHECK(cond)                                                                                 \
    do {                                                                                            \
        if (!(cond)) {                                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);          \
            ++hostcheck::g_failures;                                                                \
        }                                                                                           \
    } while (0)
