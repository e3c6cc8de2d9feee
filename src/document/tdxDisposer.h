#pragma once
// Frees what a page lets go of (its compare model, its hunk lists) on a thread of its own,
// so that closing or refreshing a page with a million lines never stalls the GUI thread.
// One joinable thread per process, started on first use; everything handed over is freed
// in the order given, and the thread is joined when the process ends.
#include <functional>

namespace tdxdispose {

// Runs `work` (a deletion) on the freeing thread.
void Later(std::function<void()> work);

// Waits until everything handed over so far has been freed.
void Drain();

// Deletes `p` on the freeing thread; null is ignored.
template <class T> void Delete(T* p)
{
    if (p)
        Later([p] { delete p; });
}

} // namespace tdxdispose
