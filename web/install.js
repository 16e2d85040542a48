// SPDX-License-Identifier: MIT
// The site as an installed app that plays offline: the service worker keeps every file of
// this build in a cache named for the build. It is looked for once this page has everything
// it loads (the game's runtime is ready), so that on a first visit its own downloads never
// slow the page's, and a new build's worker found then takes over at once, putting its cache
// in place of the old one: the next visit plays the new build, never a mix of two.
"use strict";
(function () {
  if (!("serviceWorker" in navigator)) return;
  function take_over(registration) {
    if (registration.waiting) registration.waiting.postMessage("take-over");
  }
  function register() {
    navigator.serviceWorker.register("service-worker.js").then(function (registration) {
      take_over(registration);
      registration.addEventListener("updatefound", function () {
        const worker = registration.installing;
        worker.addEventListener("statechange", function () {
          if (worker.state === "installed") take_over(registration);
        });
      });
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
