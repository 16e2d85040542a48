// SPDX-License-Identifier: MIT
// The site as an installed app that plays offline: the service worker keeps every file of
// this build in a cache named for the build. It is looked for once this page has everything
// it loads (the game's runtime is ready), so that on a first visit its own downloads never
// slow the page's. Each visit asks for a new build; one found installs while this page plays
// on and takes over at once, so the next visit plays it, never a mix of two. The console
// says when a new build did not arrive whole (the next visit tries again).
"use strict";
(function () {
  if (!("serviceWorker" in navigator)) return;
  const watched = new WeakSet();
  function watch(worker) {
    if (!worker || watched.has(worker)) return;
    watched.add(worker);
    let activated = false;
    worker.addEventListener("statechange", function () {
      if (worker.state === "activated") activated = true;
      if (worker.state === "redundant" && !activated)
        console.warn("Pyrrhex: a new build did not arrive whole; this one plays on, and the next visit tries again.");
    });
  }
  function register() {
    navigator.serviceWorker.register("service-worker.js", { updateViaCache: "none" }).then(function (registration) {
      registration.addEventListener("updatefound", function () { watch(registration.installing); });
      watch(registration.installing);
      // This page's build has loaded; what no open page plays any more can go.
      if (navigator.serviceWorker.controller) navigator.serviceWorker.controller.postMessage("loaded");
      // Offline, or the server away: the next visit asks again.
      if (registration.active) registration.update().catch(function () {});
    }).catch(function (error) { console.warn("No offline play: " + error.message); });
  }
  // A browser that refuses the site storage (Firefox blocking its data) keeps none of its
  // files either: no worker there.
  function register_where_kept() {
    try {
      caches.keys().then(register, function () { /* no offline play */ });
    } catch (error) {
      /* the same */
    }
  }
  const ready = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (ready) ready.apply(this, arguments);
    register_where_kept();
  };
})();
