// Date and angle helpers: the arithmetic runs in extended precision and only
// the results are stored as doubles, which is what gives the expected last
// digits.
#include "units/timlib.h"

#include <cmath>

namespace {
int TruncInt(long double v) { return static_cast<int>(std::trunc(v)); }
}  // namespace

double DateToMjd(int day, int month, int year, double hour) {
    const long double n = 10000.0L * year + 100.0L * month + day;
    if (month <= 2) {
        month += 12;
        year -= 1;
    }
    int b;
    if (n <= 15821004.1L)
        b = TruncInt((year + 4716) / 4.0L) - 1181;
    else  // the ten skipped October days fall here too
        b = TruncInt(year / 400.0L) - TruncInt(year / 100.0L) + TruncInt(year / 4.0L);
    long double r = 365.0L * year - 679004 + b + TruncInt(30.6001L * (month + 1)) + day +
                    static_cast<long double>(hour) / 24;
    return static_cast<double>(r);
}

void MjdToDate(double mjd, int& day, int& month, int& year, double& hour) {
    const double j = mjd + 2400000.5;
    const long double z = std::trunc(static_cast<long double>(j) + 0.5L);
    long double b;
    if (z < 2299161) {
        b = z + 1524;
    } else {
        int alpha = TruncInt((z - 1867216.25L) / 36524.25L);
        b = z + 1525 + alpha - TruncInt(alpha / 4.0L);
    }
    int c = TruncInt((b - 122.1L) / 365.25L);
    int d = 365 * c + TruncInt(c / 4.0L);
    int e = TruncInt((b - d) / 30.6001L);
    day = static_cast<int>(b - d - TruncInt(30.6001L * e));
    month = e - 1 - 12 * TruncInt(e / 14.0L);
    year = c - 4715 - TruncInt((month + 7) / 10.0L);
    hour = static_cast<double>((static_cast<long double>(j) + 0.5L - z) * 24);
}
