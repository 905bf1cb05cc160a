#include "model/ActivationMath.h"

#include <bit>
#include <cstdint>

// One copy of each loop for each of these instruction sets; the best one the processor has
// runs. Without a vector unit the default copy still avoids a call for every element.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define PF_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define PF_VECTOR_CLONES
#endif

namespace pf {

namespace {

// erf on [-4, 4] as x P(x^2) / Q(x^2), a rational minimax fit (absolute error below 5e-7);
// beyond 4, erf is +-1 in single precision.
inline float Erf(float x) {
    x = x < -4.0f ? -4.0f : (x > 4.0f ? 4.0f : x);
    const float x2 = x * x;
    float p = -2.72614225801306e-10f;
    p = p * x2 + 2.77068142495902e-08f;
    p = p * x2 + -2.10102402082508e-06f;
    p = p * x2 + -5.69250639462346e-05f;
    p = p * x2 + -7.34990630326855e-04f;
    p = p * x2 + -2.95459980854025e-03f;
    p = p * x2 + -1.60960333262415e-02f;
    float q = -1.45660718464996e-05f;
    q = q * x2 + -2.13374055278905e-04f;
    q = q * x2 + -1.68282697438203e-03f;
    q = q * x2 + -7.37332916720468e-03f;
    q = q * x2 + -1.42647390514189e-02f;
    return x * p / q;
}

// e^x = 2^n e^r with n the nearest integer to x / ln 2 and |r| <= ln 2 / 2; e^r by its Taylor
// series to the 7th power (relative error below 1e-8), 2^n put into the exponent's bits.
inline float Exp(float x) {
    x = x < -87.0f ? -87.0f : (x > 88.0f ? 88.0f : x);
    constexpr float kLog2E = 1.44269504088896341f;
    constexpr float kRound = 12582912.0f;  // 1.5 * 2^23: adding it rounds to an integer
    const float n = (x * kLog2E + kRound) - kRound;
    // ln 2 in two parts, so that n ln 2 is subtracted without losing r's digits.
    const float r = (x - n * 0.693145751953125f) - n * 1.42860682030941723e-6f;
    float e = 1.0f / 5040.0f;
    e = e * r + 1.0f / 720.0f;
    e = e * r + 1.0f / 120.0f;
    e = e * r + 1.0f / 24.0f;
    e = e * r + 1.0f / 6.0f;
    e = e * r + 0.5f;
    e = e * r + 1.0f;
    e = e * r + 1.0f;
    const auto exponent = static_cast<std::int32_t>(n) + 127;
    return e * std::bit_cast<float>(static_cast<std::uint32_t>(exponent) << 23);
}

}  // namespace

PF_VECTOR_CLONES void GeluInPlace(float* values, std::size_t count) {
    constexpr float kInverseSqrt2 = 0.70710678118654752f;
    for (std::size_t i = 0; i < count; ++i) {
        const float x = values[i];
        values[i] = 0.5f * x * (1.0f + Erf(x * kInverseSqrt2));
    }
}

PF_VECTOR_CLONES void ExpInPlace(float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = values[i] < -87.0f ? 0.0f : Exp(values[i]);
    }
}

}  // namespace pf
