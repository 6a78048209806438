/*
 * Backs the global operator new and delete with malloc and free, and lets a thread make one
 * request of a chosen size fail.
 */
#include "tests/Common/CommonMethod/FailNextAllocation.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t t_failSize = 0;

} // namespace

namespace testsupport {

void failNextAllocationOfSize(std::size_t size)
{
    t_failSize = size;
}

} // namespace testsupport

// The test programs' replacement of the global allocation functions.
void* operator new(std::size_t size)
{
    if (t_failSize != 0 && size == t_failSize) {
        t_failSize = 0;
        throw std::bad_alloc();
    }
    // malloc(0) may return null, which would look like exhausted memory.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
