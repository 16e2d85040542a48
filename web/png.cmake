# SPDX-License-Identifier: MIT
# libpng and zlib compiled to wasm from Debian's source packages, for pictures decoded by
# the game itself (PYRRHEX_PICTURES=libpng) rather than by the browser.
debian_source_dir(PNG_DIR libpng1.6)
debian_source_dir(ZLIB_DIR zlib)

file(GLOB zlib_sources "${ZLIB_DIR}/*.c")
add_library(zlib_wasm STATIC ${zlib_sources})
target_include_directories(zlib_wasm PUBLIC ${ZLIB_DIR})
target_compile_options(zlib_wasm PRIVATE ${third_party_options})
# As zlib's own configure finds it: without unistd.h the clang of later emscriptens (3.1.69,
# Debian 13) refuses gzlib.c's lseek.
target_compile_definitions(zlib_wasm PRIVATE Z_HAVE_UNISTD_H)

# libpng's configuration as its authors ship it prebuilt.
set(PNG_HEADERS "${CMAKE_CURRENT_BINARY_DIR}/png/include")
configure_file(${PNG_DIR}/scripts/pnglibconf.h.prebuilt ${PNG_HEADERS}/pnglibconf.h COPYONLY)
add_library(png_wasm STATIC
  ${PNG_DIR}/png.c ${PNG_DIR}/pngerror.c ${PNG_DIR}/pngget.c ${PNG_DIR}/pngmem.c
  ${PNG_DIR}/pngpread.c ${PNG_DIR}/pngread.c ${PNG_DIR}/pngrio.c ${PNG_DIR}/pngrtran.c
  ${PNG_DIR}/pngrutil.c ${PNG_DIR}/pngset.c ${PNG_DIR}/pngtrans.c ${PNG_DIR}/pngwio.c
  ${PNG_DIR}/pngwrite.c ${PNG_DIR}/pngwtran.c ${PNG_DIR}/pngwutil.c)
target_include_directories(png_wasm PUBLIC ${PNG_DIR} ${PNG_HEADERS})
target_compile_options(png_wasm PRIVATE ${third_party_options})
target_link_libraries(png_wasm PUBLIC zlib_wasm)
add_library(PNG::PNG ALIAS png_wasm)
