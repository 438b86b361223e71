#include "engine/core/SmallBlocks.h"

#include <new>

namespace eng::detail {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kRecycle = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kRecycle = false;
#else
constexpr bool kRecycle = true;
#endif
#else
constexpr bool kRecycle = true;
#endif

constexpr std::size_t kStep = 64;
constexpr std::size_t kSmallClasses = 16;  // 64-byte steps up to 1 KiB
constexpr std::size_t kLargeClasses = 6;   // powers of two from 2 KiB to 64 KiB (particle buffers)
constexpr std::size_t kClasses = kSmallClasses + kLargeClasses;
constexpr std::size_t kLargest = kStep * kSmallClasses << kLargeClasses;
// A thread keeps at most this many free blocks of a class; more go back to the heap.
constexpr std::size_t kKeepPerClass = 1024;
constexpr std::size_t kKeepPerLargeClass = 64;

struct FreeBlock {
    FreeBlock* next;
};

// Trivially destructible, so it stays usable while the thread's other objects are torn down;
// the closer empties it when the thread ends and sends later frees straight to the heap.
struct FreeLists {
    FreeBlock* head[kClasses];
    std::size_t count[kClasses];
    bool closed;
};
thread_local FreeLists tLists{};

struct ListsCloser {
    ~ListsCloser() {
        tLists.closed = true;
        for (FreeBlock*& h : tLists.head)
            while (h) {
                FreeBlock* n = h->next;
                ::operator delete(h);
                h = n;
            }
    }
};

FreeLists& Lists() {
    thread_local ListsCloser closer;
    (void)closer;
    return tLists;
}

std::size_t ClassOf(std::size_t bytes) {
    if (bytes <= kStep * kSmallClasses) return (bytes + kStep - 1) / kStep - 1;
    std::size_t c = kSmallClasses, size = kStep * kSmallClasses * 2;
    while (size < bytes) {
        size *= 2;
        ++c;
    }
    return c;
}

std::size_t ClassBytes(std::size_t c) {
    return c < kSmallClasses ? (c + 1) * kStep : (kStep * kSmallClasses) << (c - kSmallClasses + 1);
}

std::size_t KeepOf(std::size_t c) { return c < kSmallClasses ? kKeepPerClass : kKeepPerLargeClass; }

}  // namespace

void* AllocateSmallBlock(std::size_t bytes) {
    if (!kRecycle || bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    const std::size_t c = ClassOf(bytes);
    FreeLists& lists = Lists();
    if (lists.closed) return ::operator new(ClassBytes(c));
    if (FreeBlock* b = lists.head[c]) {
        lists.head[c] = b->next;
        --lists.count[c];
        return b;
    }
    return ::operator new(ClassBytes(c));
}

void FreeSmallBlock(void* block, std::size_t bytes) noexcept {
    if (!block) return;
    if (!kRecycle || bytes == 0 || bytes > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(bytes);
    FreeLists& lists = Lists();
    if (lists.closed || lists.count[c] >= KeepOf(c)) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = lists.head[c];
    lists.head[c] = b;
    ++lists.count[c];
}

}  // namespace eng::detail
