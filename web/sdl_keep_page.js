// SPDX-License-Identifier: MIT
// emscripten's SDL 1.2 without the listener its SDL_Init adds for the page's unload. A page
// that listens for unload is never kept in the browser's back/forward cache, so a player who
// followed a link and came back would find the game started afresh; with it gone the browser
// keeps the page and the game runs on where it was. SDL told the game of nothing there (it
// queues SDL_QUIT on unload only for emscripten's own main loop, which the game does not
// use), and the page stores the options file as it is hidden.
// A library of the link, run by emscripten's compiler after its own: SDL_Init is emscripten's
// own text with that one call taken out.
(function () {
  const init = LibraryManager.library.SDL_Init.toString();
  const unload = /window\.addEventListener\(\s*["']unload["']\s*,\s*SDL\.receiveEvent\s*\)\s*;?/;
  if (!unload.test(init)) throw new Error("sdl_keep_page.js: SDL_Init adds no unload listener to take out");
  mergeInto(LibraryManager.library, { SDL_Init: eval("(" + init.replace(unload, "") + ")") });
})();
