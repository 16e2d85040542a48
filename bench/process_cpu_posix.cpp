// SPDX-License-Identifier: MIT
// The process's CPU time on POSIX systems: getrusage.
#include "process_cpu.h"

#include <sys/resource.h>

double process_cpu_ms() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000.0 +
           (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1000.0;
}
