/*
 * Converts between millisecond counts, calendar fields and ISO 8601 text. Both directions go
 * through a day number: an instant is split into a day and the time within it, and the day is
 * turned into a date, or the reverse. The parser checks field ranges itself, because the
 * conversion behind it accepts out-of-range fields and carries them over.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cstdio>

namespace eng {
namespace {

constexpr int64_t kMsPerDay = 86'400'000;

// C++ division rounds toward zero, which would put the last moments of 1969 into day 0. For -1 /
// 86,400,000 the quotient is 0 with a remainder and unlike signs, so the result becomes -1. `b`
// must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day comes last, where it shifts no other month.
    y -= m <= 2;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day of the March-based year. 1970-01-01 has become year 1969, month index 10: (153 * 10 + 2)
    // / 5 = 306. With era 4 and year 369 of the era, `doe` is 135080, and 4 * 146097 + 135080 -
    // 719468 = 0.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, using the same 400-year eras of 146097 days and years that start
// in March.
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. For day 0, `doe` is 135080 and (135080 - 92
    // + 3 - 0) / 365 gives year 369 of era 4. That leaves day 306, month index 10, hence January,
    // and the year moves up by one to 1970.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // `m` must be 1 to 12, since it indexes the table directly.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `count` digits at text[pos].
bool Digits(std::string_view text, std::size_t& pos, int count, int& value) {
    // `pos` moves on success alone, while `value` may hold a partial number after a failure.
    if (pos + count > text.size()) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

int64_t SystemClock::UtcNowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

UtcDateTime ToUtcDateTime(int64_t ms) {
    // Rounding down keeps `rest` between 0 and 86,399,999 before 1970 too: -1 ms is day -1 with
    // 86,399,999 left, which is 1969-12-31 23:59:59.999.
    const int64_t days = FloorDiv(ms, kMsPerDay);
    int64_t rest = ms - days * kMsPerDay;
    UtcDateTime out;
    CivilFromDays(days, out.year, out.month, out.day);
    out.hour = static_cast<int>(rest / 3'600'000);
    rest %= 3'600'000;
    out.minute = static_cast<int>(rest / 60'000);
    rest %= 60'000;
    out.second = static_cast<int>(rest / 1000);
    out.millisecond = static_cast<int>(rest % 1000);
    return out;
}

int64_t FromUtcDateTime(const UtcDateTime& t) {
    // Let months carry into years first; the day count absorbs the rest.
    const int64_t monthIndex = int64_t{t.month} - 1;
    // Working from a zero-based month makes the carry work both ways: month 14 is February of the
    // next year, and month 0 has index -1, which gives December of the year before.
    const int64_t year = int64_t{t.year} + FloorDiv(monthIndex, 12);
    const int64_t month = monthIndex - FloorDiv(monthIndex, 12) * 12 + 1;
    // Counting from the first of the month lets the day run over as well, so day 0 is the last day
    // of the previous month.
    const int64_t days = DaysFromCivil(year, month, 1) + (int64_t{t.day} - 1);
    return days * kMsPerDay + int64_t{t.hour} * 3'600'000 + int64_t{t.minute} * 60'000 +
           int64_t{t.second} * 1000 + t.millisecond;
}

std::string FormatIso8601Utc(int64_t ms) {
    const UtcDateTime t = ToUtcDateTime(ms);
    char buffer[48];
    if (t.millisecond != 0) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", t.year, t.month, t.day, t.hour,
                      t.minute, t.second, t.millisecond);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour,
                      t.minute, t.second);
    }
    return buffer;
}

std::optional<int64_t> ParseIso8601Utc(std::string_view text) {
    std::size_t pos = 0;
    UtcDateTime t;
    if (!Digits(text, pos, 4, t.year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, t.month) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, t.day)) {
        return std::nullopt;
    }
    // The month is tested before DaysInMonth is called, which would otherwise read outside its
    // table.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month)) return std::nullopt;
    if (pos == text.size()) return FromUtcDateTime(t);

    if (text[pos] != 'T' && text[pos] != ' ') return std::nullopt;
    ++pos;
    if (!Digits(text, pos, 2, t.hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, t.minute) ||
        !Expect(text, pos, ':') || !Digits(text, pos, 2, t.second)) {
        return std::nullopt;
    }
    // A leap second written as ":60" is refused.
    if (t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0;
        int ms = 0;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            // Three digits are kept and the rest are read past: ".1239" gives 123. The loop below
            // scales short fractions, so ".5" becomes 500.
            if (digits < 3) ms = ms * 10 + (text[pos] - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0) return std::nullopt;
        for (int i = digits; i < 3; ++i) ms *= 10;
        t.millisecond = ms;
    }
    int64_t offsetMs = 0;
    if (pos < text.size()) {
        const char zone = text[pos++];
        if (zone == 'Z') {
            // UTC.
        } else if (zone == '+' || zone == '-') {
            int hours = 0;
            int minutes = 0;
            if (!Digits(text, pos, 2, hours) || !Expect(text, pos, ':') || !Digits(text, pos, 2, minutes) ||
                hours > 23 || minutes > 59) {
                return std::nullopt;
            }
            // The offset is how far local time is ahead of UTC, so it is subtracted at the end:
            // 12:00+02:00 has an offset of 7,200,000 ms and gives 10:00 UTC.
            offsetMs = (int64_t{hours} * 60 + minutes) * 60'000 * (zone == '+' ? 1 : -1);
        } else {
            return std::nullopt;
        }
    }
    // Text left over after the zone makes the whole input invalid.
    if (pos != text.size()) return std::nullopt;
    return FromUtcDateTime(t) - offsetMs;
}

int64_t DaysSinceEpoch(int64_t ms) { return FloorDiv(ms, kMsPerDay); }

}  // namespace eng
