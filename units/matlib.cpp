/*
 * Converts between decimal degrees and degrees, minutes and seconds, working on magnitudes and
 * handling the sign separately.
 */
#include "units/matlib.h"

#include <cmath>

void DmsToDeg(int deg, int min, double sec, double& value) {
    // One negative part makes the whole value negative: -10, 30, 0 gives -10.5, not -9.5.
    const long double sign = deg < 0 || min < 0 || sec < 0 ? -1.0L : 1.0L;
    value = static_cast<double>(sign * (std::abs(static_cast<long double>(deg)) +
                                        std::abs(static_cast<long double>(min)) / 60 +
                                        std::fabs(static_cast<long double>(sec)) / 3600));
}

void DegToDms(double value, int& deg, int& min, double& sec) {
    long double a = std::fabs(static_cast<long double>(value));
    deg = static_cast<int>(std::trunc(a));
    const double m = static_cast<double>((a - deg) * 60);  // stored, then split again
    min = static_cast<int>(std::trunc(m));
    sec = static_cast<double>((static_cast<long double>(m) - min) * 60);  // not rounded
    // Only the first nonzero part takes the sign, as an int zero cannot hold it: -0.5 gives 0,
    // -30, 0.
    if (value < 0) {
        if (deg != 0)
            deg = -deg;
        else if (min != 0)
            min = -min;
        else
            sec = -sec;
    }
}
