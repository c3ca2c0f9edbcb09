#pragma once

// Rounding of amounts to two (money) and three decimals, halves away from zero.
//
// An amount is treated as the decimal number it stands for: the double is first
// read as a decimal with 15 significant digits (all a double holds reliably), so
// 1.005, 2.675 and 0.285, which a double stores slightly below the half, round up
// like the typed amounts do, and a computed 0.145 * 3 (0.43499999999999994) rounds
// to 0.44. The result is the double nearest to the rounded decimal.

namespace orvan {

double IkiHaneYuvarla(double x);     // two decimals
double UcHaneYuvarla(double x);      // three decimals
double ondalikYuvarla(double x, int decimals);   // 0 to 6 decimals

} // namespace orvan
