// SPDX-License-Identifier: MIT
// The site's service worker: every file of one build kept in a cache named for that build
// (its version and a hash of its files and of this worker, written in by the build), each
// request answered from that cache first.
//
// A new build's files are fetched from the server itself, never from the browser's HTTP
// cache (which a host's caching headers may keep fresh for hours), and each must have the
// SHA-256 the build wrote here: a file that fails, by wrong bytes, an error status or a
// dropped connection, stops the install, and the old build plays on, whole, until the next
// visit tries again. The cache is filled only once every file has arrived whole.
//
// Every page plays the build that served it its page: each page opened is pinned to its
// build's cache (in the worker's pins, before its page is answered), and everything it asks
// for later comes from that cache, also once a newer build has taken over. So a page of one
// build never runs another's program, and a game under way plays on while the next build
// installs and takes over. An old build's cache goes once no open page is pinned to it.
"use strict";
const cache_name = "@PYRRHEX_CACHE_NAME@";
// Each file of the site with its SHA-256; "./" is the page as the site's address serves it.
const site_files = {@PYRRHEX_SITE_FILES@};
const page_aliases = { "./": "index.html" };

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), function (b) {
    return b.toString(16).padStart(2, "0");
  }).join("");
}

// One file of this build from the server, past the HTTP cache, checked against its hash;
// resolves to the response to keep.
async function fetch_whole(name) {
  const response = await fetch(new Request(name, { cache: "no-store", redirect: "follow" }));
  if (!response.ok) throw new Error(name + ": status " + response.status);
  const bytes = await response.arrayBuffer();
  const hash = hex(await crypto.subtle.digest("SHA-256", bytes));
  if (hash !== site_files[name]) throw new Error(name + ": SHA-256 " + hash + ", not " + site_files[name]);
  const headers = {};
  const type = response.headers.get("Content-Type");
  if (type) headers["Content-Type"] = type;
  return new Response(bytes, { status: 200, statusText: "OK", headers: headers });
}

// Whether a cache holds every file of this build with its bytes.
async function whole(cache) {
  const names = Object.keys(site_files).concat(Object.keys(page_aliases));
  for (const name of names) {
    const hit = await cache.match(name);
    const expected = site_files[page_aliases[name] || name];
    if (!hit || hex(await crypto.subtle.digest("SHA-256", await hit.arrayBuffer())) !== expected)
      return false;
  }
  return true;
}

// The install: every file fetched and checked first, then the cache filled at once. A cache
// of this name left half filled (the browser closed meanwhile) is filled anew; one already
// whole (the same build deployed again) is kept as it is.
async function install() {
  if (await caches.has(cache_name)) {
    if (await whole(await caches.open(cache_name))) return;
    await caches.delete(cache_name);
  }
  const names = Object.keys(site_files);
  const responses = await Promise.all(names.map(fetch_whole));
  // Filled while no old worker clears caches.
  await exclusive(async function () {
    try {
      const cache = await caches.open(cache_name);
      await Promise.all(names.map(function (name, i) { return cache.put(name, responses[i]); }));
      for (const alias of Object.keys(page_aliases)) {
        const page = await cache.match(page_aliases[alias]);
        await cache.put(alias, page);
      }
    } catch (error) {
      await caches.delete(cache_name);
      throw error;
    }
  });
}

self.addEventListener("install", function (event) {
  event.waitUntil(install().then(function () {
    // Pages already open keep their own build (their pins), so taking over now interrupts
    // none of them, and the next page opened plays this build.
    return self.skipWaiting();
  }, function (error) {
    console.warn("Pyrrhex: this build did not arrive whole, the one before plays on: " + error.message);
    throw error;
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(self.clients.claim());
});

// What changes which caches are kept runs one at a time, in every worker of the site: a
// page's pin, and the clearing of old builds.
function exclusive(work) {
  if (self.navigator && self.navigator.locks)
    return self.navigator.locks.request("pyrrhex-builds", work);
  return work();
}

// The pins, in the worker's own IndexedDB database: for each open page's id, the cache of
// the build that served it. work(store) makes at most one request; resolves to its result.
function pins_do(mode, work) {
  return new Promise(function (resolve, reject) {
    const open = indexedDB.open("pyrrhex-pins", 1);
    open.onupgradeneeded = function () { open.result.createObjectStore("pins", { keyPath: "id" }); };
    open.onerror = function () { reject(open.error); };
    open.onsuccess = function () {
      const db = open.result;
      const transaction = db.transaction("pins", mode);
      const request = work(transaction.objectStore("pins"));
      transaction.oncomplete = function () {
        db.close();
        resolve(request ? request.result : undefined);
      };
      transaction.onerror = transaction.onabort = function () {
        db.close();
        reject(transaction.error);
      };
    };
  });
}

// The cache of the build that served a page; null for a page no worker pinned (one from the
// network on a first visit), which this build's cache serves.
const pinned = new Map();
async function page_build(id) {
  if (!id) return null;
  if (!pinned.has(id)) {
    try {
      const pin = await pins_do("readonly", function (store) { return store.get(id); });
      pinned.set(id, pin ? pin.build : null);
    } catch (error) {
      return null;
    }
  }
  return pinned.get(id);
}

// The old builds no open page is pinned to, and the pins of pages closed, go: cleared by
// the newest worker alone, so that a newer build's cache is never taken for an old one.
// (Where the pins cannot be read, every build is kept.)
function newest() {
  const registration = self.registration;
  if (registration.installing || registration.waiting) return false;
  return !("serviceWorker" in self) || registration.active === self.serviceWorker;
}
async function clear_old_builds() {
  if (!newest()) return;
  const kept = new Set([cache_name]);
  for (const pin of await pins_do("readonly", function (store) { return store.getAll(); })) {
    if (await self.clients.get(pin.id)) {
      kept.add(pin.build);
    } else {
      await pins_do("readwrite", function (store) { return store.delete(pin.id); });
      pinned.delete(pin.id);
    }
  }
  for (const name of await caches.keys())
    if (name.startsWith("pyrrhex-") && !kept.has(name)) await caches.delete(name);
}

// A page is answered from this build's cache (or the network, for what it lacks), the new
// page pinned to this build first; then what no open page needs any more goes (again once
// the page has loaded, when the page it replaced has surely gone).
async function open_page(event) {
  const hit = await exclusive(async function () {
    const found = await caches.match(event.request, { cacheName: cache_name, ignoreSearch: true });
    const id = event.resultingClientId;
    if (found && id) {
      pinned.set(id, cache_name);
      await pins_do("readwrite", function (store) {
        return store.put({ id: id, build: cache_name });
      }).catch(function () { /* this worker alone knows the page's build */ });
    }
    return found;
  });
  event.waitUntil(clear());
  return hit || fetch(event.request);
}
function clear() {
  return exclusive(clear_old_builds).catch(function () { /* every build kept */ });
}
self.addEventListener("message", function (event) {
  if (event.data === "loaded") event.waitUntil(clear());
});

// Anything else a page asks for comes from the cache of the build that served the page.
async function serve(event) {
  const build = (await page_build(event.clientId)) || cache_name;
  // A page whose build has gone gets nothing: never another build's file in its page.
  if (build !== cache_name && !(await caches.has(build))) return Response.error();
  const hit = await caches.match(event.request, { cacheName: build, ignoreSearch: true });
  return hit || fetch(event.request);
}

self.addEventListener("fetch", function (event) {
  if (event.request.method !== "GET") return;
  event.respondWith(event.request.mode === "navigate" ? open_page(event) : serve(event));
});
