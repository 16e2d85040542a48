// SPDX-License-Identifier: MIT
// Pyrrhex by touch. On a device with a touch screen the page shows controls beside the game
// (landscape) or below it (portrait) that press the keys the screens know: Back is Escape
// (leaving game over, the game, the pause, the options and high-score screens), Pause is P.
// While the name entry is open (the game tells the page so), a hidden text field brings up
// the phone's own keyboard, whose characters reach the game as the keys it knows, and Done
// presses Return; a finger on the game chooses the characters as a pad does. The screen is
// kept awake while the game runs, and fullscreen turns a phone to landscape where the browser
// allows. A tap on the game itself is emscripten's: one mouse click, a drag mouse motion.
"use strict";
(function () {
  // The page's head marks a touch screen it knows of before the first paint; one that shows
  // itself only by a touch is marked then.
  const root = document.documentElement;
  window.addEventListener("touchstart", function () { root.classList.add("touch"); },
                          { capture: true, passive: true });

  // A key as the game's SDL reads it: by its key code, from the document.
  const keys = {
    Escape: { key: "Escape", code: "Escape", keyCode: 27 },
    p: { key: "p", code: "KeyP", keyCode: 80 },
    Enter: { key: "Enter", code: "Enter", keyCode: 13 },
    Backspace: { key: "Backspace", code: "Backspace", keyCode: 8 },
  };
  function key_of_character(c) {
    if (c === " ") return { key: " ", code: "Space", keyCode: 32 };
    if (c >= "0" && c <= "9") return { key: c, code: "Digit" + c, keyCode: c.charCodeAt(0) };
    return { key: c.toLowerCase(), code: "Key" + c, keyCode: c.charCodeAt(0) };
  }
  function send_key(k, type) {
    const event = new KeyboardEvent(type, { key: k.key, code: k.code, bubbles: true, cancelable: true });
    for (const name of ["keyCode", "which"])
      Object.defineProperty(event, name, { get: function () { return k.keyCode; } });
    document.dispatchEvent(event);
  }
  function press_key(k) {
    send_key(k, "keydown");
    send_key(k, "keyup");
  }

  // The controls, in the stage so that they stay in fullscreen.
  const controls = document.createElement("div");
  controls.id = "touch-controls";
  controls.innerHTML =
    '<div class="column left"><button type="button" id="touch-back">Back</button>' +
    '<button type="button" id="touch-pause">Pause</button></div>' +
    '<div class="column right"><button type="button" class="naming" id="touch-keyboard">Keyboard</button>' +
    '<button type="button" class="naming" id="touch-done">Done</button>' +
    '<p class="hint">Swipe up or down on the game to choose a letter, tap to take it</p></div>' +
    '<input id="name-field" type="text" autocomplete="off" autocapitalize="characters" ' +
    'autocorrect="off" spellcheck="false" enterkeyhint="done" maxlength="12" aria-label="Name">';
  document.getElementById("stage").appendChild(controls);
  const field = document.getElementById("name-field");

  // A button presses its key while the finger is on it; it takes no focus and no click.
  function key_button(id, k, after) {
    const button = document.getElementById(id);
    button.addEventListener("pointerdown", function (event) {
      event.preventDefault();
      button.classList.add("held");
      send_key(k, "keydown");
    });
    for (const end of ["pointerup", "pointercancel", "pointerleave"])
      button.addEventListener(end, function (event) {
        if (!button.classList.contains("held")) return;
        button.classList.remove("held");
        send_key(k, "keyup");
        if (after && event.type === "pointerup") after();
      });
  }
  key_button("touch-back", keys.Escape);
  key_button("touch-pause", keys.p);
  key_button("touch-done", keys.Enter, function () { field.blur(); });
  // The phone shows its keyboard for a field focused inside the touch's own handler (Safari
  // on iOS asks that), so the field is focused as the finger lifts: in pointerup, and in
  // touchend for a browser that counts only that as the touch's. The button takes no focus
  // and makes no mouse events: without that, the mousedown a browser adds after a tap would
  // move the focus to the button and put the keyboard away again.
  const keyboard_button = document.getElementById("touch-keyboard");
  function show_keyboard() { field.focus({ preventScroll: true }); }
  keyboard_button.addEventListener("pointerdown", function (event) { event.preventDefault(); });
  keyboard_button.addEventListener("pointerup", show_keyboard);
  keyboard_button.addEventListener("touchend", function (event) {
    event.preventDefault();
    show_keyboard();
  });

  // The name entry by the phone's keyboard: what the field holds, cut to what the game takes,
  // is what the game has been sent; a change sends Backspace for every character that went
  // and the keys of those that came.
  let sent = "";
  function name_of(text) {
    return text.toUpperCase().replace(/[^A-Z0-9 ]/g, "").slice(0, 12);
  }
  field.addEventListener("input", function () {
    const name = name_of(field.value);
    let same = 0;
    while (same < sent.length && same < name.length && sent[same] === name[same]) ++same;
    for (let i = sent.length; i > same; --i) press_key(keys.Backspace);
    for (const c of name.slice(same)) press_key(key_of_character(c));
    sent = name;
    if (field.value !== name) field.value = name;
  });
  // The field's own keys never reach the game twice; Enter accepts the name.
  for (const type of ["keydown", "keyup", "keypress"])
    field.addEventListener(type, function (event) {
      event.stopPropagation();
      if (type !== "keydown") return;
      if (event.key === "Enter") {
        event.preventDefault();
        press_key(keys.Enter);
        field.blur();
      } else if (event.key === "Escape") {
        event.preventDefault();
        press_key(keys.Escape);
        field.blur();
      }
    });

  window.addEventListener("pyrrhex-name-entry", function (event) {
    const shown = event.detail.shown;
    root.classList.toggle("naming", shown);
    field.value = "";
    sent = "";
    if (shown && root.classList.contains("touch")) field.focus({ preventScroll: true });
    else field.blur();
  });
  // A finger on the game takes the on-screen way: the keyboard goes.
  document.getElementById("canvas").addEventListener("touchstart", function () {
    if (root.classList.contains("naming")) field.blur();
  }, { passive: true });

  // A page may sound only once it was touched: the first touch starts the sound as it ends.
  window.addEventListener("touchend", function () {
    if (typeof SDL !== "undefined" && SDL.audioContext && SDL.audioContext.state !== "running")
      SDL.audioContext.resume();
  }, true);

  // The screen stays awake while the game runs (where the browser has the Screen Wake Lock
  // API), taken again whenever the page is shown again; a page that has ended lets it go.
  let wake_lock = null;
  function ended() { return document.getElementById("ended").style.display === "flex"; }
  function keep_awake() {
    if (!("wakeLock" in navigator) || document.visibilityState !== "visible" || ended() ||
        (wake_lock && !wake_lock.released))
      return;
    navigator.wakeLock.request("screen").then(function (lock) { wake_lock = lock; })
      .catch(function () { /* refused: the screen may dim */ });
  }
  document.addEventListener("visibilitychange", keep_awake);
  for (const kind of ["pointerdown", "keydown"]) window.addEventListener(kind, keep_awake, true);
  new MutationObserver(function () {
    if (ended() && wake_lock) wake_lock.release();
  }).observe(document.getElementById("ended"), { attributes: true, attributeFilter: ["style"] });
  window.pyrrhex_wake_lock = function () { return !!wake_lock && !wake_lock.released; };
  keep_awake();

  // Fullscreen on a phone turns it to landscape, where the browser lets a page do so.
  document.addEventListener("fullscreenchange", function () {
    if (document.fullscreenElement && root.classList.contains("touch") && screen.orientation &&
        screen.orientation.lock)
      screen.orientation.lock("landscape").catch(function () { /* not here */ });
  });
})();
