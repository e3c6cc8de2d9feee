#include "engine/support/tdxBigBlock.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>

namespace {

constexpr size_t kHuge = size_t(2) << 20;    // the transparent huge page
constexpr size_t kBigFrom = size_t(1) << 20; // smaller requests go to malloc

// The mapped size of every block handed out, for unmapping it.
struct Blocks {
    std::mutex mutex;
    std::map<uintptr_t, size_t> live;
};

Blocks& State()
{
    static Blocks* blocks = new Blocks; // never destroyed: frees may come during exit
    return *blocks;
}

// A new map of n bytes (a multiple of kHuge) that starts on a huge-page boundary; its
// pages are zero. Huge pages are asked for the first `huge` bytes only: the request's
// last part takes small pages, so the bytes past its end are never resident.
void* MapBlock(size_t n, size_t huge)
{
    void* raw = ::mmap(nullptr, n + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const uintptr_t start = uintptr_t(raw);
    const uintptr_t aligned = (start + kHuge - 1) & ~(kHuge - 1);
    if (aligned > start)
        ::munmap(raw, aligned - start);
    const uintptr_t tail = aligned + n;
    const uintptr_t end = start + n + kHuge;
    if (end > tail)
        ::munmap(reinterpret_cast<void*>(tail), end - tail);
    if (huge)
        ::madvise(reinterpret_cast<void*>(aligned), huge, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

} // namespace

void* tdxBigAlloc(size_t n, bool zeroed)
{
    if (n < kBigFrom)
        return zeroed ? std::calloc(n ? n : 1, 1) : std::malloc(n ? n : 1);
    if (n > SIZE_MAX - 2 * kHuge)
        return nullptr;
    const size_t size = (n + kHuge - 1) & ~(kHuge - 1);
    void* p = MapBlock(size, n & ~(kHuge - 1));
    if (!p)
        return nullptr;
    Blocks& b = State();
    try {
        std::lock_guard<std::mutex> lock(b.mutex);
        b.live.emplace(uintptr_t(p), size);
    } catch (const std::bad_alloc&) {
        ::munmap(p, size);
        return nullptr;
    }
    return p;
}

void tdxBigTrim(void* p, size_t used)
{
    if (!p)
        return;
    Blocks& b = State();
    size_t size = 0;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        auto it = b.live.find(uintptr_t(p));
        if (it == b.live.end())
            return;
        size = it->second;
    }
    const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (uintptr_t(p) + used + page - 1) & ~(page - 1);
    const uintptr_t end = uintptr_t(p) + size;
    if (from < end)
        ::madvise(reinterpret_cast<void*>(from), end - from, MADV_DONTNEED);
}

void tdxBigFree(void* p)
{
    if (!p)
        return;
    Blocks& b = State();
    size_t size = 0;
    {
        std::lock_guard<std::mutex> lock(b.mutex);
        auto it = b.live.find(uintptr_t(p));
        if (it != b.live.end()) {
            size = it->second;
            b.live.erase(it);
        }
    }
    if (size)
        ::munmap(p, size);
    else
        std::free(p);
}
