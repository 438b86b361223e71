/*
 * Holds one process-wide atomic thread id, readable from any thread; the default id, which no
 * running thread has, stands for "not marked yet", so IsMain() rejects it first.
 */
#include "engine/core/MainThread.h"

#include <atomic>

namespace eng {
namespace {

std::atomic<std::thread::id>& MainId() {
    static std::atomic<std::thread::id> id{};
    return id;
}

}  // namespace

void MainThread::MarkCurrentAsMain() { MainId().store(std::this_thread::get_id()); }

bool MainThread::IsMain() {
    const std::thread::id id = MainId().load();
    return id != std::thread::id() && id == std::this_thread::get_id();
}

bool MainThread::IsMarked() { return MainId().load() != std::thread::id(); }

std::thread::id MainThread::Id() { return MainId().load(); }

}  // namespace eng
