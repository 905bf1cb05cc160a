#pragma once

// The elementwise functions of the forward pass, written so that the compiler turns each loop
// into vector instructions (a copy for AVX-512, one for AVX2, one for any x86-64, chosen when
// the program starts): erf and exp as polynomials accurate to a few units in the last place of
// a float, instead of a call to the C library for every element.

#include <cstddef>

namespace pf {

// x * Phi(x) = x / 2 * (1 + erf(x / sqrt 2)), GELU in its exact form, for each element.
void GeluInPlace(float* values, std::size_t count);

// e^x for each element; exact 0 below -87 (where a float's e^x is no longer normal).
void ExpInPlace(float* values, std::size_t count);

}  // namespace pf
