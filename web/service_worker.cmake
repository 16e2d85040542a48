# SPDX-License-Identifier: MIT
# Writes the site's service worker from its template: the cache is named for this build, the
# project's version and a hash of every file of the site (the worker itself left out), and
# holds every one of those files. Run by the build once the site is laid out:
#   cmake -DSITE=DIR -DVERSION=X.Y.Z -DTEMPLATE=service-worker.js -P service_worker.cmake
file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files service-worker.js)
list(SORT files)
set(listing "")
set(quoted "\"./\"")
foreach(name IN LISTS files)
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND listing "${name} ${hash}\n")
  string(APPEND quoted ", \"${name}\"")
endforeach()
string(SHA256 site_hash "${listing}")
string(SUBSTRING "${site_hash}" 0 16 site_hash)
set(PYRRHEX_CACHE_NAME "pyrrhex-${VERSION}-${site_hash}")
set(PYRRHEX_SITE_FILES "${quoted}")
configure_file("${TEMPLATE}" "${SITE}/service-worker.js" @ONLY)
