// Sine, cosine, tangent and arc tangent of our own, the same bit for bit on every compiler.
#pragma once

namespace engine {

// The maths library's sin and cos differ between C libraries (glibc, musl, the browser's) in
// the last bit, and the water step turns those bits into different particles a few hundred
// steps later. These use only + - * / and sqrt in double precision, which IEEE 754 fixes
// exactly; built without contraction into fused multiply-adds they give the same result on
// every target. Accurate to about 1e-16 for |x| below 1e6 radians; the float versions round
// that once, so they agree with a correctly rounded sinf almost always.
double Sin(double radians);
double Cos(double radians);
double Tan(double radians);
double Atan(double x);  // radians, in [-pi/2, pi/2]

inline float Sin(float radians) { return static_cast<float>(Sin(static_cast<double>(radians))); }
inline float Cos(float radians) { return static_cast<float>(Cos(static_cast<double>(radians))); }
inline float Tan(float radians) { return static_cast<float>(Tan(static_cast<double>(radians))); }
inline float Atan(float x) { return static_cast<float>(Atan(static_cast<double>(x))); }

}  // namespace engine
