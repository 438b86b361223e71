/*
 * Routes messages through one spdlog logger to two sinks: stderr, filtered to the chosen level,
 * and a sink that copies them into the live LogCapture objects. The Backend holding these is built
 * on first use and shared from then on. Changing the level, or creating or destroying a capture,
 * happens under levelMutex and ends in Apply(), which recomputes the thresholds. ShouldLog() asks
 * the logger for its threshold, so Emit() can skip formatting a message that nobody would receive.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace eng {
namespace {

spdlog::level::level_enum ToSpd(Log::Level level) {
    switch (level) {
        case Log::Level::Debug: return spdlog::level::debug;
        case Log::Level::Info: return spdlog::level::info;
        case Log::Level::Warn: return spdlog::level::warn;
        case Log::Level::Error: return spdlog::level::err;
        case Log::Level::Off: break;
    }
    return spdlog::level::off;
}

// Lossy on purpose of the smaller enum: trace folds into Debug and critical into Error, so a
// capture sees just the engine's own levels.
Log::Level FromSpd(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace:
        case spdlog::level::debug: return Log::Level::Debug;
        case spdlog::level::info: return Log::Level::Info;
        case spdlog::level::warn: return Log::Level::Warn;
        case spdlog::level::err:
        case spdlog::level::critical: return Log::Level::Error;
        default: return Log::Level::Off;
    }
}

// Forwards every message to the live captures.
class CaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    void Attach(LogCapture* capture) {
        std::lock_guard lock(mCapturesMutex);
        mCaptures.push_back(capture);
        mCount.store(mCaptures.size());
    }
    // Once this returns, the sink no longer holds the pointer. The lock also makes it wait for a
    // delivery in progress, so a capture is not destroyed in the middle of Add().
    void Detach(LogCapture* capture) {
        std::lock_guard lock(mCapturesMutex);
        mCaptures.erase(std::remove(mCaptures.begin(), mCaptures.end(), capture), mCaptures.end());
        mCount.store(mCaptures.size());
    }
    bool Active() const { return mCount.load() > 0; }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The base sink's own mutex is already held here, but Attach() and Detach() do not take
        // that one, so the list needs this second lock.
        std::lock_guard lock(mCapturesMutex);
        for (LogCapture* capture : mCaptures) {
            // The payload is a view that is valid just during this call, hence the copy into a
            // string.
            capture->Add(FromSpd(msg.level), std::string(msg.payload.data(), msg.payload.size()));
        }
    }
    void flush_() override {}

private:
    std::mutex mCapturesMutex;
    std::vector<LogCapture*> mCaptures;
    // Mirrors mCaptures.size() so that Active() can answer without taking the lock.
    std::atomic<std::size_t> mCount{0};
};

struct Backend {
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console;
    std::shared_ptr<CaptureSink> capture;
    std::shared_ptr<spdlog::logger> logger;
    std::atomic<Log::Level> level{Log::Level::Info};
    // Keeps a change of level or captures and the Apply() after it together; interleaved calls
    // could otherwise leave thresholds from a stale state.
    std::mutex levelMutex;

    Backend() {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_pattern("%H:%M:%S.%e %^%L%$ %v");
        capture = std::make_shared<CaptureSink>();
        capture->set_level(spdlog::level::trace);
        logger = std::make_shared<spdlog::logger>("eng", spdlog::sinks_init_list{console, capture});
        logger->flush_on(spdlog::level::warn);
        Apply();
    }

    // The logger lets through what stderr prints, plus everything while a
    // capture is alive; the console sink filters to the chosen level.
    void Apply() {
        console->set_level(ToSpd(level.load()));
        // With level Warn and a live capture, the logger passes a Debug message, the console sink
        // drops it and the capture records it. Without a capture the logger itself rejects it.
        logger->set_level(capture->Active() ? spdlog::level::trace : ToSpd(level.load()));
    }
};

// Never destroyed, so logging from static destructors stays safe.
Backend& GetBackend() {
    static Backend* backend = new Backend();
    return *backend;
}

}  // namespace

void Log::Write(Level level, std::string_view message) {
    // Off is a threshold, not a severity, so a message cannot carry it.
    if (level == Level::Off) return;
    Backend& backend = GetBackend();
    try {
        backend.logger->log(ToSpd(level), spdlog::string_view_t(message.data(), message.size()));
    } catch (...) {
        // Logging never throws into the caller.
    }
}

bool Log::SetLevel(std::string_view name) {
    Level level;
    if (name == "debug") level = Level::Debug;
    else if (name == "info") level = Level::Info;
    else if (name == "warn" || name == "warning") level = Level::Warn;
    else if (name == "error") level = Level::Error;
    else if (name == "off") level = Level::Off;
    else return false;
    SetLevel(level);
    return true;
}

void Log::SetLevel(Level level) {
    Backend& backend = GetBackend();
    std::lock_guard lock(backend.levelMutex);
    backend.level.store(level);
    backend.Apply();
}

Log::Level Log::GetLevel() { return GetBackend().level.load(); }

std::string_view Log::LevelName(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warn: return "warn";
        case Level::Error: return "error";
        case Level::Off: break;
    }
    return "off";
}

bool Log::ShouldLog(Level level) {
    // Needed because spdlog compares severities by order: off is the highest value and would pass
    // any threshold.
    if (level == Level::Off) return false;
    return GetBackend().logger->should_log(ToSpd(level));
}

// ---- LogCapture ----

LogCapture::LogCapture() {
    Backend& backend = GetBackend();
    std::lock_guard lock(backend.levelMutex);
    // Attach before Apply(), which reads Active() to decide whether to open the logger.
    backend.capture->Attach(this);
    backend.Apply();
}

LogCapture::~LogCapture() {
    Backend& backend = GetBackend();
    std::lock_guard lock(backend.levelMutex);
    // When the last capture leaves, Active() turns false and Apply() puts the logger back to the
    // printed level.
    backend.capture->Detach(this);
    backend.Apply();
}

void LogCapture::Add(Log::Level level, std::string text) {
    std::lock_guard lock(mMutex);
    mEntries.push_back({level, std::move(text)});
}

// Returns a copy, so the caller can walk it while other threads keep logging.
std::vector<LogCapture::Entry> LogCapture::Entries() const {
    std::lock_guard lock(mMutex);
    return mEntries;
}

bool LogCapture::Contains(std::string_view text) const {
    std::lock_guard lock(mMutex);
    return std::any_of(mEntries.begin(), mEntries.end(),
                       [&](const Entry& e) { return e.text.find(text) != std::string::npos; });
}

bool LogCapture::Contains(Log::Level level, std::string_view text) const {
    std::lock_guard lock(mMutex);
    return std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& e) {
        return e.level == level && e.text.find(text) != std::string::npos;
    });
}

std::size_t LogCapture::Count() const {
    std::lock_guard lock(mMutex);
    return mEntries.size();
}

std::size_t LogCapture::Count(Log::Level level) const {
    std::lock_guard lock(mMutex);
    return static_cast<std::size_t>(std::count_if(mEntries.begin(), mEntries.end(),
                                                  [&](const Entry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mMutex);
    mEntries.clear();
}

}  // namespace eng
