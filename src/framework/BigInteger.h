#pragma once
// A number for very large values: a float mantissa times a power of ten, with arithmetic,
// comparisons and a short display form with letter suffixes (1.5K, 2.5M, 3.1aa ...).
// Values are normalised: m = 0 with e = 0, or 1 <= |m| < 10.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

class BigInteger {
public:
    static constexpr int PowLimit = 100;
    static const std::array<const char*, 31> sDisplayPostfix;

    BigInteger() = default;
    BigInteger(float m, int e);
    BigInteger(int v) : BigInteger(static_cast<long long>(v)) {}
    BigInteger(long v) : BigInteger(static_cast<long long>(v)) {}
    BigInteger(long long v);
    BigInteger(double v);
    BigInteger(float v) : BigInteger(static_cast<double>(v)) {}
    explicit BigInteger(std::string_view text);
    BigInteger(const char* text) : BigInteger(std::string_view(text)) {}

    float M() const { return mMantissa; }
    int E() const { return mExponent; }

    BigInteger operator-() const { return BigInteger(-mMantissa, mExponent); }
    friend BigInteger operator+(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator-(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator*(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator/(const BigInteger& a, const BigInteger& b);
    // Comparisons look at a - b; a difference smaller than 1 counts as equal.
    friend bool operator>(const BigInteger& a, const BigInteger& b) { return (a - b).mMantissa > 0; }
    friend bool operator<(const BigInteger& a, const BigInteger& b) { return (a - b).mMantissa < 0; }
    friend bool operator>=(const BigInteger& a, const BigInteger& b) { return (a - b).mMantissa >= 0; }
    friend bool operator<=(const BigInteger& a, const BigInteger& b) { return (a - b).mMantissa <= 0; }
    friend bool operator==(const BigInteger& a, const BigInteger& b);
    friend bool operator!=(const BigInteger& a, const BigInteger& b) { return !(a == b); }

    static BigInteger Abs(const BigInteger& a) {
        return BigInteger(a.mMantissa < 0 ? -a.mMantissa : a.mMantissa, a.mExponent);
    }
    static BigInteger Pow(const BigInteger& a, int x);
    static BigInteger Pow(const BigInteger& a, float x);
    static BigInteger Pow(const BigInteger& a, const BigInteger& b) { return Pow(a, b.ToFloat()); }

    float ToFloat() const;
    int ToInt() const;
    std::string ToDisplayString(bool onlyInt = false) const;
    std::string ToShortDisplayString() const;

private:
    // Normalises a mantissa held in double precision, so that powers do not overflow a float on the way.
    static BigInteger FromParts(double m, long long e);
    float mMantissa = 0;
    int mExponent = 0;
};

}  // namespace framework
