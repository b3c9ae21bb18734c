// Degrees, minutes and seconds and one signed decimal value (also used for
// hours and minutes). The sign of a split value sits on its first non-zero part.
#pragma once

void DmsToDeg(int deg, int min, double sec, double& value);
void DegToDms(double value, int& deg, int& min, double& sec);
