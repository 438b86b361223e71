#pragma once
// Remembers which thread runs the game loop.
#include <thread>

namespace eng {

class MainThread {
public:
    MainThread() = delete;

    // Makes the calling thread the main thread (a later call moves the mark).
    static void MarkCurrentAsMain();
    // False on every thread until a thread is marked.
    static bool IsMain();
    static bool IsMarked();
    static std::thread::id Id();
};

}  // namespace eng
