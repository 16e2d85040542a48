// SPDX-License-Identifier: MIT
// The site as an installed app that plays offline: the service worker keeps every file of
// this build in a cache named for the build. A new build's worker waits until this page has
// everything it loads (the game's runtime is ready) and then takes over, putting its cache
// in place of the old one: the next visit plays the new build, never a mix of two.
"use strict";
(function () {
  if (!("serviceWorker" in navigator)) return;
  let loaded = false;
  function take_over(worker) {
    if (loaded && worker) worker.postMessage("take-over");
  }
  const registered = navigator.serviceWorker.register("service-worker.js").then(function (registration) {
    registration.addEventListener("updatefound", function () {
      const worker = registration.installing;
      worker.addEventListener("statechange", function () {
        if (worker.state === "installed") take_over(registration.waiting);
      });
    });
    return registration;
  }).catch(function (error) { console.warn("No offline play: " + error.message); });

  const ready = Module.onRuntimeInitialized;
  Module.onRuntimeInitialized = function () {
    if (ready) ready.apply(this, arguments);
    loaded = true;
    registered.then(function (registration) { if (registration) take_over(registration.waiting); });
  };
})();
