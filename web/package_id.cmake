# SPDX-License-Identifier: MIT
# Gives the data package in the game's loader an id made from the package's bytes, in place
# of the random one emscripten's file packager writes, so that the same data builds the same
# pyrrhex.js (and the same cache name of the service worker). Run by the build after the link:
#   cmake -DJS=pyrrhex.js -DDATA=pyrrhex.data -P package_id.cmake
file(SHA256 "${DATA}" data_hash)
# A name-based (SHA-1) UUID in the namespace of URLs, named for the package's hash.
string(UUID package_id NAMESPACE 6ba7b811-9dad-11d1-80b4-00c04fd430c8
       NAME "pyrrhex.data:${data_hash}" TYPE SHA1)
file(READ "${JS}" loader)
set(pattern "\"package_uuid\": *\"[0-9a-f-]+\"")
if(NOT loader MATCHES "${pattern}")
  message(FATAL_ERROR "${JS}: no package_uuid of the file packager to replace")
endif()
string(REGEX REPLACE "${pattern}" "\"package_uuid\":\"${package_id}\"" named "${loader}")
if(NOT named STREQUAL loader)
  file(WRITE "${JS}" "${named}")
endif()
