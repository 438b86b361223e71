#pragma once
// Wall-clock time in UTC milliseconds since 1970-01-01, and date-time text.
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t UtcNowMs() const = 0;
};

class SystemClock final : public Clock {
public:
    int64_t UtcNowMs() const override;
};

// A clock that moves only when told to; for tests.
class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t nowMs = 0) : mNow(nowMs) {}
    int64_t UtcNowMs() const override { return mNow.load(); }
    void Set(int64_t nowMs) { mNow.store(nowMs); }
    void Advance(int64_t deltaMs) { mNow.fetch_add(deltaMs); }

private:
    std::atomic<int64_t> mNow;
};

// Calendar fields of a UTC instant (proleptic Gregorian calendar).
struct UtcDateTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

UtcDateTime ToUtcDateTime(int64_t ms);
// Fields out of range carry over (month 13 is January of the next year).
int64_t FromUtcDateTime(const UtcDateTime& dateTime);

// "2026-12-26T05:04:00Z"; ".mmm" is added before the "Z" when the
// milliseconds are not zero. Meant for years 0000 to 9999.
std::string FormatIso8601Utc(int64_t ms);

// Reads "YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)" and the date alone
// "YYYY-MM-DD" (midnight UTC). A space may replace the "T"; text without a
// zone is taken as UTC. Fractions beyond milliseconds are dropped. nullopt
// for anything else, including impossible dates such as 2025-02-29.
std::optional<int64_t> ParseIso8601Utc(std::string_view text);

// Whole days since 1970-01-01 (rounded down, so instants before 1970 are negative).
int64_t DaysSinceEpoch(int64_t ms);

}  // namespace eng
