// SPDX-License-Identifier: MIT
// The process's CPU time in a browser: a page cannot see what its browser spends for it, so
// there is none to tell (not a number). The site's measure (web_bench.mjs) reads the CPU
// of every process of the browser from outside instead, and leaves this figure out.
#include "process_cpu.h"

#include <limits>

double process_cpu_ms() {
    return std::numeric_limits<double>::quiet_NaN();
}
