#pragma once
// Memory for the engine's large arrays and pools (line texts and nodes, line arrays, the
// differ's arrays, rows and row indexes). A request of a megabyte or more gets an
// anonymous map on a 2 MiB boundary that asks for transparent huge pages for the whole
// 2 MiB steps it holds, so that writing a few hundred megabytes takes one page fault per
// 2 MiB instead of one per 4 KiB, and its last part takes small pages, so that no byte
// past the request is resident; smaller requests go to malloc. A block given back is unmapped at once: keeping freed blocks for
// the next phase saved no measurable time and raised the peak by the blocks no later
// request fitted. Safe on any thread.
#include <cstddef>
#include <memory>
#include <new>

// n bytes (zeroed when asked), null when memory is short.
void* tdxBigAlloc(size_t n, bool zeroed);
// Gives back what tdxBigAlloc answered (null does nothing).
void tdxBigFree(void* p);
// Lets the system take back the pages of block p past its first `used` bytes (a mapped
// block only; they read as zero and may be written again). A pool or array that has
// stopped growing calls it, so that the huge page its end fell in is not resident whole.
void tdxBigTrim(void* p, size_t used);

struct tdxBigDeleter {
    void operator()(void* p) const { tdxBigFree(p); }
};

// An owned array of trivially copyable records from tdxBigAlloc.
template <class T> using tdxBigArray = std::unique_ptr<T[], tdxBigDeleter>;

template <class T> tdxBigArray<T> tdxNewBigArray(size_t count, bool zeroed)
{
    return tdxBigArray<T>(static_cast<T*>(tdxBigAlloc((count ? count : 1) * sizeof(T), zeroed)));
}

// A standard allocator over tdxBigAlloc, for vectors that grow large.
template <class T> struct tdxBigAllocator {
    using value_type = T;
    tdxBigAllocator() = default;
    template <class U> tdxBigAllocator(const tdxBigAllocator<U>&) {}
    T* allocate(size_t n)
    {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        void* p = tdxBigAlloc(n * sizeof(T), false);
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) { tdxBigFree(p); }
    template <class U> bool operator==(const tdxBigAllocator<U>&) const { return true; }
    template <class U> bool operator!=(const tdxBigAllocator<U>&) const { return false; }
};
