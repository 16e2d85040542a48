// SPDX-License-Identifier: MIT
// The site's service worker: every file of one build kept in a cache named for that build
// (its version and a hash of its files, written in by the build), each request answered
// from that cache first. A new build's worker fills its own cache while the old one still
// serves; once the page that found it has loaded, it takes over and the old caches go.
"use strict";
const cache_name = "@PYRRHEX_CACHE_NAME@";
const site_files = [@PYRRHEX_SITE_FILES@];

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(cache_name).then(function (cache) { return cache.addAll(site_files); }));
});

self.addEventListener("message", function (event) {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.startsWith("pyrrhex-") && name !== cache_name;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(cache_name).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true });
  }).then(function (hit) { return hit || fetch(event.request); }));
});
