// Big integers, the object pool and the platform helpers.
#include <gtest/gtest.h>

#include "../TestEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/AndroidVersion.h"
#include "framework/BigInteger.h"
#include "framework/Encoding.h"
#include "framework/ObjectPool.h"
#include "framework/ReflectionWrapper.h"

using framework::BigInteger;

TEST(BigInteger, DisplayTable) {
    struct Case {
        BigInteger v;
        const char* display;
    };
    // Two-argument rows give mantissa and power of ten. Suffixes step every three powers: 12 shows
    // T, 15 shows aa, and 90, which is 25 steps after aa, shows zz. The next step, 93, switches to
    // exponent form, which keeps its two decimals.
    const Case cases[] = {
        {1500, "1.5K"},         {1234, "1.23K"},  // cut, not rounded
        {2500000, "2.5M"},      {500, "500"},       {12.5, "12.5"},
        {150.25, "150.2"},      // rounded at one decimal, the half to even
        {999999, "999.9K"},     {0.5, "0"},         {BigInteger(3.0f, 12), "3T"}, {BigInteger(3.0f, 15), "3aa"},
        {BigInteger(1.0f, 90), "1zz"},
        {BigInteger(1.0f, 93), "1.00E93"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.v.ToDisplayString(false), c.display) << c.display;
    // With true the fraction is dropped, where the table's false gives 12.5. The short form keeps
    // one decimal, so 1234 gives 1.2K, not 1.23K.
    EXPECT_EQ(BigInteger(12.5).ToDisplayString(true), "12");
    EXPECT_EQ(BigInteger(1234).ToShortDisplayString(), "1.2K");
    EXPECT_EQ(BigInteger(42).ToShortDisplayString(), "42");
}

TEST(BigInteger, ArithmeticAndComparisons) {
    BigInteger big(1.0f, 40);
    // The added 1 is 40 orders of magnitude smaller, beyond float precision, so the sum must keep
    // both value and exponent.
    EXPECT_TRUE(big + BigInteger(1) == big);
    EXPECT_EQ((big + BigInteger(1)).E(), 40);
    // These differ by 0.7, so == is a tolerant comparison; checks that need more precision compare
    // E(), M() or a converted number.
    EXPECT_TRUE(BigInteger(10.2) == BigInteger(10.9));  // closer than 1
    EXPECT_TRUE(BigInteger(10) < BigInteger(12));
    EXPECT_TRUE(BigInteger(-5) < BigInteger(3));
    EXPECT_EQ((BigInteger(3) * BigInteger(4)).ToInt(), 12);
    EXPECT_EQ((BigInteger(1) / BigInteger(4)).ToFloat(), 0.25f);
    EXPECT_EQ(BigInteger::Abs(BigInteger(-7)).ToInt(), 7);
    // 250 × log10(2) is about 75.26, hence exponent 75. The value is far above the float maximum,
    // and q reaches it by another route, as (2^100)^2 × 2^50.
    BigInteger p = BigInteger::Pow(BigInteger(2), 250);
    BigInteger q = BigInteger::Pow(BigInteger::Pow(BigInteger(2), 100), 2) * BigInteger::Pow(BigInteger(2), 50);
    EXPECT_EQ(p.E(), 75);
    EXPECT_FLOAT_EQ(p.M(), q.M());
    // 100 × log10(9.9) is about 99.56, so the exponent is 99.
    EXPECT_EQ(BigInteger::Pow(BigInteger(9.9), 100).E(), 99);  // no float overflow on the way
    EXPECT_EQ(BigInteger::Pow(BigInteger(10), -2).E(), -2);
    EXPECT_NEAR(BigInteger::Pow(BigInteger(4), 0.5f).ToFloat(), 2.0f, 1e-4);
}

TEST(BigInteger, ParsingTextIncludingLongNumbers) {
    EXPECT_EQ(BigInteger("1500").ToInt(), 1500);
    EXPECT_NEAR(BigInteger("12.75").ToFloat(), 12.75f, 1e-5);
    BigInteger e("1.5E+20");
    EXPECT_EQ(e.E(), 20);
    EXPECT_FLOAT_EQ(e.M(), 1.5f);
    // Eleven or more integer digits: not ten times too small.
    BigInteger longText("12345678901234");
    // The text has 14 digits, which puts the leading one at 10^13; likewise the 11 digits below
    // give exponent 10.
    EXPECT_EQ(longText.E(), 13);
    EXPECT_NEAR(longText.M(), 1.2345679f, 1e-5);
    BigInteger ten("10000000000");
    EXPECT_EQ(ten.E(), 10);
    EXPECT_FLOAT_EQ(ten.M(), 1.0f);
}

TEST(PlatformHelpers, EncodingAndVersionAndTypes) {
    // The last string holds a four-byte UTF-8 character, which needs two 16-bit units, so the
    // round trip covers surrogate pairs too.
    for (std::string s : {"", "plain", "ñandú", "ki \xF0\x9F\x94\xA5 blast"}) {
        auto bytes = framework::Encoding::GetBytes(s);
        EXPECT_EQ(framework::Encoding::GetString(bytes), s);
    }
    // Each character becomes a 16-bit unit with its low byte first.
    EXPECT_EQ(framework::Encoding::GetBytes("ab"), (std::vector<uint8_t>{'a', 0, 'b', 0}));
    eng::LogCapture capture;
    // One byte cannot fill a 16-bit unit, so the result is empty and exactly one error is logged.
    EXPECT_EQ(framework::Encoding::GetString({0x61}), "");
    EXPECT_EQ(capture.Count(eng::Log::Level::Error), 1u);

    std::string all = framework::AndroidVersion::ALL_VERSION();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 7);
    EXPECT_EQ(all.rfind("SECURITY_PATCH: ", std::string::npos) != std::string::npos, true);

    using framework::ReflectionWrapper;
    // Types are known by their registered records. KiBlast names BaseSkill as its base, which
    // makes the assignability check true in one direction only.
    ReflectionWrapper::Register({"BaseSkill", true, false, false, "", {{"owner", "BaseCharacter"}}, {"owner", "StartSkill"}});
    ReflectionWrapper::Register({"KiBlast", true, false, false, "BaseSkill", {}, {}});
    EXPECT_TRUE(ReflectionWrapper::IsAssignableFrom("BaseSkill", "KiBlast"));
    EXPECT_FALSE(ReflectionWrapper::IsAssignableFrom("KiBlast", "BaseSkill"));
    EXPECT_TRUE(ReflectionWrapper::GetField("BaseSkill", "owner"));
    EXPECT_FALSE(ReflectionWrapper::GetField("BaseSkill", "nope"));
    EXPECT_FALSE(ReflectionWrapper::IsClass("Unknown"));
}

TEST(ObjectPool, SharedKeyCachingLifoAndOrphans) {
    testing_support::TestEngine te;
    using framework::ObjectPool;
    using framework::PooledObject;
    auto* first = eng::Assets::RegisterTemplate("Fx/Spark", [](eng::SceneObject& r) { r.Add<PooledObject>(); });
    // The extra child makes this template differ from the first, yet both share a pool because the
    // last part of their paths is the same.
    auto* second = eng::Assets::RegisterTemplate("Other/Spark", [](eng::SceneObject& r) {
        r.Add<PooledObject>();
        r.CreateChild("marker");
    });
    ObjectPool* pool = ObjectPool::GetPool(first);
    EXPECT_EQ(ObjectPool::GetPool(second), pool);  // same name, same pool
    EXPECT_EQ(pool->TemplateAsset(), first);
    EXPECT_EQ(pool->Owner().Name(), "Spark Pool");

    ObjectPool::CachePool(first, 5);
    EXPECT_EQ(pool->AvailableCount(), 5u);
    // The number is a target, not an addition: 5 and then 3 leaves 5 available, not 8.
    ObjectPool::CachePool(first, 3);  // already enough
    EXPECT_EQ(pool->AvailableCount(), 5u);

    PooledObject* a = pool->GetObject();
    a->ReturnToPool();
    PooledObject* b = pool->GetObject();
    EXPECT_EQ(a, b);  // last in, first out
    EXPECT_TRUE(b->Owner().ActiveSelf());

    // The Ref can be tested after the object is gone, where a raw pointer would dangle. Clearing
    // the parent keeps the object from being destroyed along with the pool's owner.
    eng::Ref<eng::SceneObject> orphan(&b->Owner());
    b->GetTransform().SetParent(nullptr);
    eng::Destroy(&pool->Owner());
    te->Frame();
    eng::LogCapture capture;
    // With its pool gone the object has nowhere to return to, so it logs the message and is
    // destroyed, which the Ref shows after the next frame.
    b->ReturnToPool();
    EXPECT_TRUE(capture.Contains("I die!"));
    te->Frame();
    EXPECT_FALSE(orphan);
}
