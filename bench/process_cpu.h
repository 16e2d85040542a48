// SPDX-License-Identifier: MIT
// The CPU time of the whole process, every thread, for the measuring programs: one source
// file per system (process_cpu_posix.cpp, process_cpu_windows.cpp), chosen by the build.
#pragma once

double process_cpu_ms();
