#pragma once
// Engine log: a thin front over spdlog with a stderr sink and a capture hook
// that tests use to check what was logged.
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace eng {

class Log {
public:
    enum class Level { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

    template <typename... Args>
    static void Debug(fmt::format_string<Args...> format, Args&&... args) {
        Emit(Level::Debug, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Emit(Level::Info, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Warn(fmt::format_string<Args...> format, Args&&... args) {
        Emit(Level::Warn, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Emit(Level::Error, format, std::forward<Args>(args)...);
    }

    // Writes an already formatted message.
    static void Write(Level level, std::string_view message);

    // Level printed to stderr. Accepts "debug", "info", "warn", "error" and "off"
    // (also "warning"); returns false and keeps the level for any other text.
    static bool SetLevel(std::string_view name);
    static void SetLevel(Level level);
    static Level GetLevel();
    static std::string_view LevelName(Level level);

    // True when a message of this level goes anywhere (stderr or a capture).
    static bool ShouldLog(Level level);

private:
    template <typename... Args>
    static void Emit(Level level, fmt::format_string<Args...> format, Args&&... args) {
        if (!ShouldLog(level)) return;
        Write(level, fmt::format(format, std::forward<Args>(args)...));
    }
};

// While alive, records every message logged from any thread, whatever the
// printed level is. Captures may nest; each sees every message.
class LogCapture {
public:
    struct Entry {
        Log::Level level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> Entries() const;
    // Substring search over the captured messages.
    bool Contains(std::string_view text) const;
    bool Contains(Log::Level level, std::string_view text) const;
    std::size_t Count() const;
    std::size_t Count(Log::Level level) const;
    void Clear();

    // Called by the log sink.
    void Add(Log::Level level, std::string text);

private:
    mutable std::mutex mMutex;
    std::vector<Entry> mEntries;
};

}  // namespace eng
