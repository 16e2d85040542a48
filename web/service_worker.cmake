# SPDX-License-Identifier: MIT
# Writes the site's service worker from its template: every file of the site (the worker
# itself left out) with its SHA-256, which the worker checks each download against, and a
# cache named for this build: the project's version and a hash of every file's name and
# hash and of the template, so that a worker changed in any way fills a cache of its own.
# Run by the build once the site is laid out:
#   cmake -DSITE=DIR -DVERSION=X.Y.Z -DTEMPLATE=service-worker.js -P service_worker.cmake
file(GLOB_RECURSE files RELATIVE "${SITE}" "${SITE}/*")
list(REMOVE_ITEM files service-worker.js)
list(SORT files)
file(SHA256 "${TEMPLATE}" template_hash)
set(listing "service-worker.js ${template_hash}\n")
set(hashes "")
foreach(name IN LISTS files)
  file(SHA256 "${SITE}/${name}" hash)
  string(APPEND listing "${name} ${hash}\n")
  if(hashes)
    string(APPEND hashes ",")
  endif()
  string(APPEND hashes "\n  \"${name}\": \"${hash}\"")
endforeach()
string(SHA256 site_hash "${listing}")
string(SUBSTRING "${site_hash}" 0 16 site_hash)
set(PYRRHEX_CACHE_NAME "pyrrhex-${VERSION}-${site_hash}")
set(PYRRHEX_SITE_FILES "${hashes}\n")
configure_file("${TEMPLATE}" "${SITE}/service-worker.js" @ONLY)
