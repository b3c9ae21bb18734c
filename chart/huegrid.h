// The colour rule of the huegrid chart and its legend.
#pragma once

#include <cstdint>

#include "platform/graphics.h"

// Blue through cyan, green and yellow to orange below the scale maximum, red
// from it on; black for "no data" (-1). A scale maximum of 0 or less makes
// every count red but -1.
TColor countcolor(int32_t count, int32_t scale_max);
