/*
 * Exercises the engine's log, seeded random numbers, UTC time conversion and main-thread mark
 * through their public calls, comparing results with fixed values. The log level and the
 * main-thread mark outlive a single test, so a test that changes one puts it back before it ends.
 * Log output is observed through a capture object that must exist before the messages are sent.
 * Random sequences start from fixed seeds, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Rng.h"

namespace {

// Restores the printed log level after a test changes it.
class LevelGuard {
public:
    // The level is read here, so the guard must be declared before the test's first SetLevel. Its
    // destructor also runs when an ASSERT leaves the test early.
    LevelGuard() : mLevel(eng::Log::GetLevel()) {}
    ~LevelGuard() { eng::Log::SetLevel(mLevel); }

private:
    eng::Log::Level mLevel;
};

}  // namespace

TEST(Log, CaptureSeesEveryLevelWhateverIsPrinted) {
    LevelGuard guard;
    ASSERT_TRUE(eng::Log::SetLevel("error"));
    eng::LogCapture capture;
    eng::Log::Debug("debug {}", 1);
    eng::Log::Info("info {}", "two");
    eng::Log::Warn("warn {:.1f}", 3.0);
    eng::Log::Error("error {}", 'x');
    // One message per level was sent. The "error" level set above limits printing but not what a
    // capture receives.
    EXPECT_EQ(capture.Count(), 4u);
    EXPECT_TRUE(capture.Contains(eng::Log::Level::Debug, "debug 1"));
    EXPECT_TRUE(capture.Contains(eng::Log::Level::Info, "info two"));
    EXPECT_TRUE(capture.Contains(eng::Log::Level::Warn, "warn 3.0"));
    EXPECT_EQ(capture.Count(eng::Log::Level::Error), 1u);
    // Level and text must match in the same message: "debug 1" was captured, but under Debug.
    EXPECT_FALSE(capture.Contains(eng::Log::Level::Error, "debug"));
    {
        // Captures nest: the inner one starts empty and counts 1, while the outer one receives the
        // same message too.
        eng::LogCapture inner;
        eng::Log::Info("nested");
        EXPECT_EQ(inner.Count(), 1u);
    }
    EXPECT_TRUE(capture.Contains("nested"));
    capture.Clear();
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(Log, SetLevelAcceptsKnownNamesOnly) {
    LevelGuard guard;
    for (const char* name : {"debug", "info", "warn", "error", "off"}) {
        EXPECT_TRUE(eng::Log::SetLevel(name)) << name;
        EXPECT_EQ(eng::Log::LevelName(eng::Log::GetLevel()), name);
    }
    ASSERT_TRUE(eng::Log::SetLevel("warn"));
    // Matching is exact, so wrong case or a trailing space is refused. A refused name must leave
    // the level at "warn", which the next check confirms.
    for (const char* name : {"", "Debug", "verbose", "warn "}) EXPECT_FALSE(eng::Log::SetLevel(name)) << name;
    EXPECT_EQ(eng::Log::GetLevel(), eng::Log::Level::Warn);
    // Without a capture, messages below the level are not even formatted.
    EXPECT_FALSE(eng::Log::ShouldLog(eng::Log::Level::Info));
    EXPECT_TRUE(eng::Log::ShouldLog(eng::Log::Level::Error));
}

TEST(Log, ManyThreadsLogAtOnce) {
    eng::LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads run.
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i) eng::Log::Debug("thread {} message {}", t, i);
        });
    }
    // Joining first makes the count final: 4 threads x 250 messages = 1000, with none lost.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(capture.Count(eng::Log::Level::Debug), 1000u);
    EXPECT_TRUE(capture.Contains("thread 3 message 249"));
}

TEST(Rng, SameSeedSameSequence) {
    eng::Rng a(42);
    eng::Rng b(42);
    eng::Rng other(43);
    std::vector<int> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int v = a.Range(0, 10000);
        first.push_back(v);
        EXPECT_EQ(v, b.Range(0, 10000));
        // The third generator draws on each pass, keeping all three in step. Single draws may
        // coincide; one difference in 100 is enough.
        differs |= v != other.Range(0, 10000);
    }
    EXPECT_TRUE(differs);
    a.Seed(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0, 10000), first[i]);
    // Pinned so that a change of algorithm (which would change every seeded
    // sequence) is noticed.
    eng::Rng pinned(0);
    EXPECT_EQ(pinned.NextU64(), 0x99EC5F36CB75F2B4ull);
}

TEST(Rng, RangeEdges) {
    eng::Rng rng(7);
    struct Case {
        int min, max;
    };
    // An empty or reversed integer range returns min: {5, 3} gives 5.
    for (const Case c : {Case{5, 5}, Case{5, 3}, Case{INT_MAX, INT_MIN}}) EXPECT_EQ(rng.Range(c.min, c.max), c.min);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound of an integer range is excluded, so 9 is the only possible result.
        EXPECT_EQ(rng.Range(9, 10), 9);
        const int v = rng.Range(-2, 2);
        EXPECT_GE(v, -2);
        EXPECT_LT(v, 2);
        seen.insert(v);
        // The width of this range does not fit in an int, so it catches an overflow in computing
        // max - min.
        const int wide = rng.Range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
        const float f = rng.Range(-1.5f, 2.5f);
        EXPECT_GE(f, -1.5f);
        EXPECT_LE(f, 2.5f);
        // Reversed float bounds still give a value between them, unlike the integer form, which
        // returns min.
        const float reversed = rng.Range(3.0f, 1.0f);
        EXPECT_GE(reversed, 1.0f);
        EXPECT_LE(reversed, 3.0f);
        const float unit = rng.Value();
        EXPECT_GE(unit, 0.0f);
        EXPECT_LE(unit, 1.0f);
        const eng::Vec2 p = rng.InsideUnitCircle();
        EXPECT_LE(p.x * p.x + p.y * p.y, 1.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1}));
    EXPECT_EQ(rng.Range(4.0f, 4.0f), 4.0f);
}

TEST(Clock, Iso8601RoundTrip) {
    struct Case {
        int64_t ms;
        const char* text;
    };
    // Milliseconds are printed only when they are not zero. Times before 1970 must round down: -1
    // is the last millisecond of 1969, not a moment in 1970.
    const Case cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {1798261440000, "2026-12-26T05:04:00Z"},
        {951868799999, "2000-02-29T23:59:59.999Z"},
        {-1000, "1969-12-31T23:59:59Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {253402300799000, "9999-12-31T23:59:59Z"},
        {-62135596800000, "0001-01-01T00:00:00Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::FormatIso8601Utc(c.ms), c.text);
        EXPECT_EQ(eng::ParseIso8601Utc(c.text), c.ms) << c.text;
    }
}

TEST(Clock, ParseVariantsAndBadText) {
    // Offsets are subtracted: 07:04 at +02:00 is 05:04 UTC. Text without a zone counts as UTC,
    // digits past the millisecond are cut off, and a bare date means midnight.
    const std::pair<const char*, int64_t> accepted[] = {
        {"2026-12-26T07:04:00+02:00", 1798261440000},
        {"2026-12-26T04:34:00-00:30", 1798261440000},
        {"2026-12-26 05:04:00", 1798261440000},
        {"2026-12-26T05:04:00.5Z", 1798261440500},
        {"2026-12-26T05:04:00.123456Z", 1798261440123},
        {"2026-12-26", 1798243200000},
        {"2024-02-29T00:00:00Z", 1709164800000},
    };
    for (const auto& [text, ms] : accepted) EXPECT_EQ(eng::ParseIso8601Utc(text), ms) << text;

    // The whole text must fit the format: fields need their full digits, days must exist in that
    // month and year, and stray spaces are refused.
    for (const char* text :
         {"", "abcd", "2026-13-01T00:00:00Z", "2026-00-10T00:00:00Z", "2025-02-29T00:00:00Z", "2026-04-31",
          "2026-12-26T24:00:00Z", "2026-12-26T05:60:00Z", "2026-12-26T05:04:60Z", "2026-12-26T05:04",
          "2026-12-26T05:04:00ZZ", "2026-12-26T05:04:00.Z", "2026-12-26T05:04:00+2:00", "2026-12-26T05:04:00+24:00",
          "26-12-2026", "2026-1-26", "2026-12-26T05:04:00 ", " 2026-12-26", "2026-12-26X05:04:00Z"}) {
        EXPECT_FALSE(eng::ParseIso8601Utc(text).has_value()) << text;
    }
}

TEST(Clock, DaysAndClocks) {
    EXPECT_EQ(eng::DaysSinceEpoch(0), 0);
    EXPECT_EQ(eng::DaysSinceEpoch(86'399'999), 0);
    EXPECT_EQ(eng::DaysSinceEpoch(86'400'000), 1);
    // Division must round down here; plain integer division would put -1 ms on day 0.
    EXPECT_EQ(eng::DaysSinceEpoch(-1), -1);
    EXPECT_EQ(eng::DaysSinceEpoch(1798261440000), 20813);

    const eng::UtcDateTime t = eng::ToUtcDateTime(951868799999);
    EXPECT_EQ(t.year, 2000);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.millisecond, 999);
    EXPECT_EQ(eng::FromUtcDateTime(t), 951868799999);
    // Month 13 carries over into January of the next year.
    EXPECT_EQ(eng::FromUtcDateTime({2025, 13, 1, 0, 0, 0, 0}), eng::FromUtcDateTime({2026, 1, 1, 0, 0, 0, 0}));

    eng::ManualClock manual(1000);
    const eng::Clock& clock = manual;
    manual.Advance(500);
    EXPECT_EQ(clock.UtcNowMs(), 1500);
    manual.Set(-20);
    EXPECT_EQ(clock.UtcNowMs(), -20);

    eng::SystemClock system;
    EXPECT_GT(system.UtcNowMs(), eng::ParseIso8601Utc("2024-01-01").value());
}

TEST(MainThread, MarkedThreadIsMain) {
    eng::MainThread::MarkCurrentAsMain();
    EXPECT_TRUE(eng::MainThread::IsMain());
    EXPECT_TRUE(eng::MainThread::IsMarked());
    // Starts true, so the false expected below can only come from the other thread's answer.
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = eng::MainThread::IsMain(); }).join();
    EXPECT_FALSE(otherIsMain);

    // Marking moves the mark to the calling thread, so this thread loses it and has to take it
    // back below.
    std::thread([] { eng::MainThread::MarkCurrentAsMain(); }).join();
    EXPECT_FALSE(eng::MainThread::IsMain());
    eng::MainThread::MarkCurrentAsMain();
    EXPECT_TRUE(eng::MainThread::IsMain());
}
