# SPDX-License-Identifier: MIT
# The measuring programs' CPU time, one source file per system (bench/process_cpu_*.cpp):
# sets PYRRHEX_PROCESS_CPU to the one for the system being built for. Included by
# bench/CMakeLists.txt and by the browser's build (web/CMakeLists.txt).
if(EMSCRIPTEN)
  set(PYRRHEX_PROCESS_CPU ${CMAKE_CURRENT_LIST_DIR}/process_cpu_emscripten.cpp)
elseif(WIN32)
  set(PYRRHEX_PROCESS_CPU ${CMAKE_CURRENT_LIST_DIR}/process_cpu_windows.cpp)
else()
  set(PYRRHEX_PROCESS_CPU ${CMAKE_CURRENT_LIST_DIR}/process_cpu_posix.cpp)
endif()
