/*
 * Puts the program's global operator new and delete on malloc and free. Both the throwing and the
 * nothrow forms of new end in one helper, which adds to the shared totals while the flag is on;
 * the deletes leave the totals alone, so these show what was asked for, not what is still held.
 */
#include "tests/doubles/counting_new.h"

#include <cstdlib>
#include <new>

namespace {

bool counting = false;
counting_new::Counts totals;

void* counted(std::size_t n) {
    if (counting) {
        ++totals.allocations;
        totals.bytes += n;
    }
    // malloc(0) may return null, which operator new would take for a failure, so 0 bytes become 1.
    return std::malloc(n != 0 ? n : 1);
}

} // namespace

namespace counting_new {

void count(bool on) {
    counting = on;
}
Counts counts() {
    return totals;
}
void reset() {
    totals = {};
}

} // namespace counting_new

// The replacements below pair malloc with free; GCC cannot see that through
// its inlining of the standard allocators.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t n) {
    if (void* p = counted(n)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return counted(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
