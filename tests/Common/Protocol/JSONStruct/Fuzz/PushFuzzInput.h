#pragma once

#include <cstddef>
#include <cstdint>

// Feeds one arbitrary text to the push envelope, the reply envelope and every
// body the factory makes; aborts when a body's printed build does not read
// back to the same build.
void FuzzOneInput(const std::uint8_t* data, std::size_t size);
