/*
 * Implements decimal floating-point arithmetic for numbers far beyond the built-in types. Computed
 * values pass through FromParts, which restores the normal form that the exponent-based steps rely
 * on. Sums and differences align the exponents first, and the comparisons build on the difference.
 * Products, quotients and powers treat mantissa and exponent separately. The text methods choose
 * between plain digits, a letter suffix and E notation by the exponent.
 */
#include "framework/BigInteger.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace framework {

// One entry per three powers of ten, indexed by exponent / 3. The 31 entries cover exponents up to
// 92, which is why the text methods switch to E notation at 93.
const std::array<const char*, 31> BigInteger::sDisplayPostfix = {
    "",   "K",  "M",  "B",  "T",  "aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "ii", "jj", "kk",
    "ll", "mm", "nn", "oo", "pp", "qq", "rr", "ss", "tt", "uu", "vv", "ww", "xx", "yy", "zz"};

namespace {
double Pow10(long long k) { return std::pow(10.0, double(k)); }

// The shortest text that reads back as the same float.
std::string FloatText(float v) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::to_string(v);
}

// Exponents are summed and multiplied as long long, then saturate here instead of wrapping.
int ClampInt(long long v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(v);
}
}  // namespace

BigInteger BigInteger::FromParts(double m, long long e) {
    BigInteger r;
    // Zero keeps exponent 0. An infinite or NaN mantissa, such as from a division by zero, is
    // stored as it is, also with exponent 0, since log10 gives no usable shift for it.
    if (m == 0 || !std::isfinite(m)) {
        if (!std::isfinite(m)) r.mMantissa = float(m);
        return r;
    }
    // Moves the decimal point behind the first digit: m = 250 with e = 0 gives k = 2, so 2.5 with
    // e = 2.
    long long k = (long long)std::floor(std::log10(std::fabs(m)));
    if (k != 0) {
        e += k;
        m /= Pow10(k);
    }
    // Guard the edge where rounding gives exactly 10.
    if (std::fabs(m) >= 10.0) {
        m /= 10.0;
        ++e;
    }
    r.mMantissa = float(m);
    r.mExponent = ClampInt(e);
    // Narrowing to float can round up to 10 again, as with 9.99999999, so the range is checked a
    // second time.
    if (std::fabs(r.mMantissa) >= 10.0f) {
        r.mMantissa /= 10.0f;
        ++r.mExponent;
    }
    return r;
}

BigInteger::BigInteger(float m_, int e_) { *this = FromParts(m_, e_); }

BigInteger::BigInteger(long long v) {
    if (v == 0) return;
    double d = double(v);
    int ex = int(std::floor(std::log10(std::fabs(d))));
    *this = FromParts(d / Pow10(ex), ex);
}

BigInteger::BigInteger(double v) {
    if (v == 0 || !std::isfinite(v)) return;
    int ex = int(std::floor(std::log10(std::fabs(v))));
    *this = FromParts(v / Pow10(ex), ex);
}

BigInteger::BigInteger(std::string_view text) {
    size_t dot = text.find('.');
    // Counts the characters before the dot, or all of them without one. "1234.5" gives p = 4 and
    // exponent 3, and 1234.5 / 10^3 leaves the mantissa 1.2345.
    long long p = (long long)(dot == std::string_view::npos ? text.size() : dot);
    std::string_view mantissa = text;
    long long ex = p - 1;
    size_t plus = text.find('+');
    if (plus != std::string_view::npos) {
        // "1.5E+20": the exponent follows the "+", the mantissa ends before the "E".
        auto tail = text.substr(plus + 1);
        long long parsed = 0;
        std::from_chars(tail.data(), tail.data() + tail.size(), parsed);
        ex = parsed;
        mantissa = text.substr(0, plus == 0 ? 0 : plus - 1);
    }
    // Ten characters hold more digits than the float mantissa keeps. For "123456789012" the
    // exponent is 11, and the ten digits read are divided by 10^9.
    std::string digits(mantissa.substr(0, std::min<size_t>(10, mantissa.size())));
    double mv = 0;
    try {
        mv = digits.empty() ? 0 : std::stod(digits);
    } catch (...) {
        // Text that is not a number becomes zero rather than throwing to the caller.
        mv = 0;
    }
    // Only the first ten characters were read: scale by the digits that stand before the dot among them.
    *this = FromParts(mv / Pow10(std::min<long long>(p, 10) - 1), ex);
}

BigInteger operator+(const BigInteger& a, const BigInteger& b) {
    // Brings a to b's exponent: 1.5e3 + 2.5 has d = 3, so 1500 + 2.5 = 1502.5, normalised to
    // 1.5025e3. From 31 orders of magnitude on, b is far below float precision and a is returned
    // unchanged.
    long long d = (long long)a.mExponent - b.mExponent;
    if (d < 31) return BigInteger::FromParts(double(a.mMantissa) * Pow10(d) + double(b.mMantissa), b.mExponent);
    return a;
}

BigInteger operator-(const BigInteger& a, const BigInteger& b) {
    long long d = (long long)a.mExponent - b.mExponent;
    if (d < 31) return BigInteger::FromParts(double(a.mMantissa) * Pow10(d) - double(b.mMantissa), b.mExponent);
    return a;
}

BigInteger operator*(const BigInteger& a, const BigInteger& b) {
    return BigInteger::FromParts(double(a.mMantissa) * double(b.mMantissa), (long long)a.mExponent + b.mExponent);
}

BigInteger operator/(const BigInteger& a, const BigInteger& b) {
    return BigInteger::FromParts(double(a.mMantissa) / double(b.mMantissa), (long long)a.mExponent - b.mExponent);
}

bool operator==(const BigInteger& a, const BigInteger& b) {
    BigInteger d = a - b;
    // A negative exponent means the difference is below 1, so 5.5 equals 5. This equality is
    // therefore not transitive.
    return d.mMantissa == 0 || d.mExponent < 0;
}

BigInteger BigInteger::Pow(const BigInteger& a, int x) {
    if (x < 0) return BigInteger(1) / Pow(a, -x);
    if (x == 0) return BigInteger(1);
    // A mantissa below 10 raised to at most 100 stays under 10^100, which a double can hold.
    if (x <= PowLimit) return FromParts(std::pow(double(a.mMantissa), x), (long long)a.mExponent * x);
    // Larger powers are split: a^250 is computed as (a^100)^2 * a^50.
    BigInteger r = Pow(Pow(a, PowLimit), x / PowLimit);
    int rest = x % PowLimit;
    return rest ? r * Pow(a, rest) : r;
}

BigInteger BigInteger::Pow(const BigInteger& a, float x) {
    if (x < 0) return BigInteger(1) / Pow(a, -x);
    if (x == 0) return BigInteger(1);
    // Splits x into a whole part and a remainder within half of zero. For 4e6 and 2.5 that is 2
    // and 0.5: 1.6e13 times 2e3 gives 3.2e16.
    float n = std::nearbyint(x);
    float f = x - n;
    BigInteger second =
        FromParts(std::pow(double(a.mMantissa), double(f)), (long long)std::nearbyint(double(f) * a.mExponent));
    return Pow(a, int(n)) * second;
}

float BigInteger::ToFloat() const { return float(double(mMantissa) * Pow10(mExponent)); }

int BigInteger::ToInt() const {
    double v = std::nearbyint(double(ToFloat()));
    // Saturates, because converting an out-of-range double to int is undefined.
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return int(v);
}

std::string BigInteger::ToDisplayString(bool onlyInt) const {
    if (mExponent < 0) return "0";
    if (mExponent < 3) {
        float v = ToFloat();
        if (std::trunc(v) == v || onlyInt) return std::to_string((long long)std::trunc(v));
        // Keeps two decimals below 100 and one from there on.
        float f = v >= 100 ? 10.0f : 100.0f;
        return FloatText(std::nearbyint(v * f) / f);
    }
    if (mExponent >= 93) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2fE%d", double(mMantissa), mExponent);
        return buf;
    }
    // Leaves one to three digits before the dot. 123456 is 1.23456e5, so x = 123.456, cut to 123.4
    // and shown as "123.4K"; 1234567 becomes "1.23M".
    float x = float(double(mMantissa) * Pow10(mExponent % 3));
    float f = x >= 100 ? 10.0f : 100.0f;
    return FloatText(std::floor(x * f) / f) + sDisplayPostfix[size_t(mExponent / 3)];
}

std::string BigInteger::ToShortDisplayString() const {
    if (mExponent < 0) return "0";
    if (mExponent < 3) return std::to_string((long long)std::trunc(ToFloat()));
    if (mExponent >= 93) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2fE%d", double(mMantissa), mExponent);
        return buf;
    }
    float x = float(double(mMantissa) * Pow10(mExponent % 3));
    // Cuts to one decimal instead of rounding, so 1290 shows as "1.2K".
    return FloatText(std::floor(x * 10.0f) / 10.0f) + sDisplayPostfix[size_t(mExponent / 3)];
}

}  // namespace framework
