// Calendar dates with a decimal hour and modified Julian dates
// (MJD = Julian date - 2400000.5): Julian calendar up to 4 October 1582,
// Gregorian from 15 October 1582. No date is checked for existence.
#pragma once

double DateToMjd(int day, int month, int year, double hour);
void MjdToDate(double mjd, int& day, int& month, int& year, double& hour);
