#pragma once

#include <cstddef>

namespace testsupport {

// Makes the calling thread's next operator new of exactly size bytes throw
// std::bad_alloc, once; 0 disarms. Every other allocation is served as usual.
void failNextAllocationOfSize(std::size_t size);

} // namespace testsupport
