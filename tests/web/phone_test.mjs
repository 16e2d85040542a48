// SPDX-License-Identifier: MIT
// The site on phones: headless chromium emulating a phone in landscape and one in portrait,
// touch events only (CDP's Input.dispatchTouchEvent), each playing a whole visit by touch:
// the title, a one-player game of waves to game over, the name entry (the phone's keyboard
// in landscape, swipes and taps on the game in portrait), the high-score screen and the
// title again, the name kept in the options file. Beside it: a game paused and left by
// touch, a tap being one click and a touch beside the game none, the page filling the
// screen without scrolling, zoomed by a pinch beside the game but never on the game or its
// controls, the manifest and its icons, a second visit that plays
// with the network gone, from the service worker's cache, and a new build's worker taking
// the old one's place.
// Usage: node phone_test.mjs SITE_DIR DATA_DIR WORK_DIR WEB_SOURCE_DIR
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import * as site from "./site.mjs";

const [site_dir, data, work, web_source] = process.argv.slice(2);
const img = path.join(data, "images");

const results = [];
function check(what, ok, detail = "") {
  results.push({ what, ok });
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
  if (!ok) throw new Error(what);
}

function png_size(file) {
  const header = fs.readFileSync(file).subarray(16, 24);
  return [header.readUInt32BE(0), header.readUInt32BE(4)];
}

const entries = ["one-player", "two-players", "two-player-vs", "options", "highscore", "exit"];
// The centre of title entry n in the game's 640x480, as the menu lays the entries out.
function title_entry(n) {
  const heights = entries.map((e) => png_size(path.join(img, `title/${e}.png`))[1]);
  let top = ((640 - heights.reduce((a, b) => a + b)) >> 1) + 2;
  for (let e = 0; e < n; ++e) top += heights[e];
  return { x: 320, y: top + (heights[n] >> 1) };
}

// One emulated phone: its page, its touch screen and its looks at the canvas.
async function phone(browser, name, width, height) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                           isLandscape: width > height });
  const cdp = await page.createCDPSession();
  const shot_file = path.join(work, `phone-${name}.png`);
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));

  const p = { name, page, cdp, context, errors };
  p.shot = async () => { await site.canvas_shot(page, shot_file); return shot_file; };
  p.shows = async (picture, x, y) => {
    await p.shot();
    const [w, h] = png_size(picture);
    return site.laid_over_differs(shot_file, picture, x, y, w, h) === 0;
  };
  p.shows_part = async (picture, x, y, w, h) => {
    await p.shot();
    return site.laid_over_differs(shot_file, `${picture}[${w}x${h}+${x}+${y}]`, x, y, w, h) === 0;
  };
  p.centred = (picture) => {
    const [w, h] = png_size(picture);
    return p.shows(picture, (640 - w) >> 1, (480 - h) >> 1);
  };
  const background = path.join(img, "game/background.png");
  p.on_title = () => p.shows(path.join(img, "title/title.png"), 0, 0);
  p.on_game = () => p.shows_part(background, 40, 140, 120, 60);
  p.on_name_entry = () => p.shows(path.join(img, "highscore/highscore.png"), 0, 0);
  // The high-score screen: the wall without the bomber or the score box.
  p.on_highscore_screen = () => p.shows_part(background, 400, 0, 240, 60);
  p.paused = () => p.centred(path.join(img, "game/paused.png"));
  p.game_over = () => p.centred(path.join(img, "game/game-over.png"));
  p.until = (what, look, seconds = 15) => site.until(look, seconds, what).catch(() => {});

  p.canvas_rect = () => page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  // Where a point of the game's 640x480 is on the screen.
  p.at = async (x, y) => {
    const r = await p.canvas_rect();
    return { x: r.left + (x + 0.5) * r.width / 640, y: r.top + (y + 0.5) * r.height / 480 };
  };
  p.element_centre = (selector) => page.evaluate((s) => {
    const b = document.querySelector(s).getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  }, selector);

  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  p.tap = async (at) => {
    await touch("touchStart", [{ x: at.x, y: at.y }]);
    await site.sleep(40);
    await touch("touchEnd", []);
    await site.sleep(60);
  };
  p.tap_game = async (x, y) => p.tap(await p.at(x, y));
  p.tap_button = async (selector) => p.tap(await p.element_centre(selector));
  // A finger drawn across the game from (x, y) by dx, dy game pixels.
  p.swipe = async (x, y, dx, dy) => {
    const from = await p.at(x, y);
    const to = await p.at(x + dx, y + dy);
    await touch("touchStart", [{ x: from.x, y: from.y }]);
    for (let i = 1; i <= 6; ++i) {
      await site.sleep(16);
      await touch("touchMove", [{ x: from.x + (to.x - from.x) * i / 6, y: from.y + (to.y - from.y) * i / 6 }]);
    }
    await touch("touchEnd", []);
    await site.sleep(150);
  };
  p.touch = touch;
  return p;
}

// Counts what reaches the game's SDL queue as mouse presses, and every mouse event the
// browser itself makes on the page.
async function count_clicks(p) {
  await p.page.evaluate(() => {
    window.__presses = [];
    window.__page_mouse = 0;
    const queue = SDL.events;
    const push = queue.push;
    queue.push = function (...events) {
      for (const e of events)
        if (e && (e.type === "mousedown" || e.type === "mouseup")) window.__presses.push(e.type);
      return push.apply(this, events);
    };
    for (const type of ["mousedown", "mouseup", "click"])
      window.addEventListener(type, (e) => { if (e.isTrusted) ++window.__page_mouse; }, true);
  });
}
const clicks_seen = (p) => p.page.evaluate(() => {
  const seen = { presses: window.__presses.join(","), page_mouse: window.__page_mouse };
  window.__presses = [];
  window.__page_mouse = 0;
  return seen;
});

// The centre of the lowest bomb on the lawn, or null (the bomb's dark iron, which the lawn
// never shows).
function lowest_bomb_x(page) {
  return page.evaluate(() => {
    const d = document.getElementById("canvas").getContext("2d").getImageData(32, 140, 576, 200).data;
    let low = -1;
    const found = [];
    for (let y = 0; y < 200; y += 4)
      for (let x = 0; x < 576; x += 4) {
        const i = (y * 576 + x) * 4;
        if (Math.max(d[i], d[i + 1], d[i + 2]) < 72 && Math.abs(d[i] - d[i + 1]) < 12) {
          found.push([x, y]);
          low = Math.max(low, y);
        }
      }
    if (low < 0) return null;
    const near = found.filter(([, y]) => y > low - 32);
    return 32 + near.reduce((s, [x]) => s + x, 0) / near.length;
  });
}

// Plays the game to its end by touch: a finger drags the buckets under the bombs until one
// is caught (the score box changes), then lets them fall, a tap starting every wave.
async function play_to_game_over(p) {
  await p.shot();
  const before = path.join(work, `phone-${p.name}-score.png`);
  fs.copyFileSync(path.join(work, `phone-${p.name}.png`), before);
  let caught = false;
  let down = false;
  for (const end = Date.now() + 90000; !caught && Date.now() < end;) {
    const bx = await lowest_bomb_x(p.page);
    const to = await p.at(bx === null ? 320 : bx, 380);
    if (!down) {
      await p.touch("touchStart", [to]); // a press: fires, and starts a wave
      down = true;
    } else {
      await p.touch("touchMove", [to]);
    }
    if (bx === null) {
      await p.touch("touchEnd", []);
      down = false;
    }
    await site.sleep(30);
    // A missed bomb's white flash changes the score box for 50 ms; a catch changes it for
    // good (a flash taken for a catch left the score at 0, no record, and no name entry).
    if (site.pixels_differing(await p.shot(), before, "192x32+416+2") > 0) {
      await site.sleep(300);
      caught = site.pixels_differing(await p.shot(), before, "192x32+416+2") > 0;
    }
  }
  if (down) await p.touch("touchEnd", []);
  check(`${p.name}: a finger dragged across the game moves the buckets and catches a bomb`, caught);
  let over = false;
  for (const end = Date.now() + 120000; !over && Date.now() < end;) {
    await p.tap_game(60, 300);
    await site.sleep(1200);
    over = await p.game_over();
  }
  check(`${p.name}: the waves go on, a tap firing each, until the game is over`, over);
}

// The options file of the phone's next visit: the high score within reach, the music off.
async function set_options(p) {
  await p.page.evaluate(() => new Promise((resolve) => {
    FS.writeFile("/settings/.pyrrhex", "highscore=1\nmusic=0\n");
    FS.syncfs(false, resolve);
  }));
  await p.page.reload();
  await site.until(p.on_title, 30, "the title after a reload");
}
const options_file = (p) =>
  p.page.evaluate(() => FS.readFile("/settings/.pyrrhex", { encoding: "utf8" }));

async function ends_from_title(p) {
  await p.tap_button("#touch-back");
  await site.until(() => p.page.evaluate(() => document.getElementById("ended").style.display === "flex"),
                   20, "the end").catch(() => {});
  const ended = await p.page.evaluate(() => document.getElementById("ended").style.display === "flex");
  check(`${p.name}: Back on the title ends the game, as Escape does`, ended);
  await p.page.reload();
  await site.until(p.on_title, 30, "the title after the end");
}

// The page fills the phone with nothing to scroll; the controls stay off the game.
async function check_layout(p, landscape) {
  const look = await p.page.evaluate(() => {
    const c = document.getElementById("canvas").getBoundingClientRect();
    const overlaps = [];
    for (const e of document.querySelectorAll("#touch-controls button, #bar button, #bar a")) {
      const b = e.getBoundingClientRect();
      if (b.width === 0) continue;
      if (b.left < c.right && b.right > c.left && b.top < c.bottom && b.bottom > c.top)
        overlaps.push(e.id || e.textContent);
      if (b.right > innerWidth + 0.5 || b.bottom > innerHeight + 0.5) overlaps.push(`${e.id || e.textContent} off screen`);
    }
    const back = document.getElementById("touch-back").getBoundingClientRect();
    const actions = ["body", "#stage", "#canvas", "#touch-back", "#bar"].map(
      (s) => getComputedStyle(document.querySelector(s)).touchAction);
    return { w: c.width, h: c.height, top: c.top, bottom: c.bottom, vw: innerWidth, vh: innerHeight,
             back_top: back.top, back_shown: back.width > 0, overlaps, actions,
             scroll_h: document.scrollingElement.scrollHeight };
  });
  const detail = `game ${look.w.toFixed(0)}x${look.h.toFixed(0)} in ${look.vw}x${look.vh}`;
  if (landscape)
    check(`${p.name}: the game fills the height, the page's bar folded beside it`,
          look.h >= 0.9 * look.vh && Math.abs(look.w / look.h - 4 / 3) < 0.01, detail);
  else
    check(`${p.name}: the game takes the whole width at the top, the controls below it`,
          Math.abs(look.w - look.vw) <= 1 && look.top <= 1 && look.back_top >= look.bottom, detail);
  check(`${p.name}: the touch controls show, none over the game or off the screen`,
        look.back_shown && look.overlaps.length === 0, look.overlaps.join(", "));
  // body, stage and bar: pinch and pan, no double-tap zoom; the game and its controls: none.
  const expected = ["manipulation", "manipulation", "none", "none", "manipulation"];
  check(`${p.name}: every finger on the game or its controls is the game's, beside them a pinch may zoom, and the page has nothing to scroll`,
        look.actions.every((a, i) => a === expected[i]) && look.scroll_h <= look.vh,
        look.actions.join(" "));
}

// A double tap and a pinch on the game, and on the Pause button, leave the page as it was,
// and so does a double tap beside them; the page itself may be zoomed, for a player who needs
// it larger: the browser's own pinch beside the game zooms it (tried on a second page of the
// phone's, so that this one plays on unzoomed; headless chromium zooms for no pinch of touch
// events, so the pinch is its synthesized one).
async function check_zoom(p, beside) {
  const view = () => p.page.evaluate(() => [visualViewport.scale, scrollX, scrollY, visualViewport.offsetTop]);
  const unmoved = (v) => v[0] === 1 && v.slice(1).every((x) => x === 0);
  const double_tap = async (at) => {
    await p.tap(at);
    await site.sleep(80);
    await p.tap(at);
  };
  const pinch = async (at) => {
    await p.touch("touchStart", [{ x: at.x - 10, y: at.y, id: 0 }, { x: at.x + 10, y: at.y, id: 1 }]);
    for (let i = 1; i <= 8; ++i) {
      await site.sleep(16);
      await p.touch("touchMove", [{ x: at.x - 10 - 6 * i, y: at.y, id: 0 }, { x: at.x + 10 + 6 * i, y: at.y, id: 1 }]);
    }
    await p.touch("touchEnd", []);
  };
  for (const at of [await p.at(320, 40), await p.element_centre("#touch-pause")]) {
    await double_tap(at);
    await pinch(at);
  }
  await double_tap(beside);
  await site.sleep(600);
  const kept = await view();
  check(`${p.name}: a double tap or a pinch on the game or its controls, or a double tap beside them, neither zooms nor moves the page`,
        unmoved(kept), kept.join(", "));
  const second = await p.context.newPage();
  await second.setViewport(p.page.viewport());
  await second.goto(p.page.url());
  await site.until(() => second.evaluate(() => typeof Module !== "undefined" && !!Module.calledRun), 30,
                   "the second page's game").catch(() => {});
  const cdp = await second.createCDPSession();
  await cdp.send("Input.synthesizePinchGesture", { x: beside.x, y: beside.y, scaleFactor: 2,
                                                   gestureSourceType: "mouse" });
  await site.sleep(300);
  const zoomed = await second.evaluate(() => visualViewport.scale);
  await second.close();
  await p.page.bringToFront();
  await site.sleep(300);
  check(`${p.name}: the page may be zoomed: a pinch beside the game doubles its scale`,
        Math.abs(zoomed - 2) < 0.01, String(zoomed));
}

// Title, options and back, and a tap being one click, a touch beside the game none.
async function check_taps(p, beside_entry) {
  await count_clicks(p);
  await p.tap(beside_entry);
  await site.sleep(600);
  const beside = await clicks_seen(p);
  check(`${p.name}: a tap beside the game at the height of an entry reaches the game as nothing`,
        beside.presses === "" && (await p.on_title()), JSON.stringify(beside));
  const options = title_entry(3);
  await p.tap_game(options.x, options.y);
  const picture = path.join(img, "options/options.png");
  const on_options = () => p.shows(picture, (640 - png_size(picture)[0]) >> 1, 0);
  await p.until("the options screen", on_options);
  const tapped = await clicks_seen(p);
  check(`${p.name}: a tap on Options opens it, as one click and no mouse event of the browser's`,
        (await on_options()) && tapped.presses === "mousedown,mouseup" && tapped.page_mouse === 0,
        JSON.stringify(tapped));
  await p.tap_button("#touch-back");
  await p.until("the title", p.on_title);
  check(`${p.name}: Back leaves the options screen`, await p.on_title());
}

async function start_game(p) {
  const one = title_entry(0);
  await p.tap_game(one.x, one.y);
  await p.until("a game", p.on_game);
  check(`${p.name}: a tap on One player starts a game`, await p.on_game());
}

async function pause_and_go_on(p) {
  await p.tap_button("#touch-pause");
  await p.until("the pause", p.paused);
  check(`${p.name}: Pause pauses the game`, await p.paused());
  await p.tap_button("#touch-pause");
  await p.until("the game again", async () => !(await p.paused()));
  check(`${p.name}: Pause again goes on`, !(await p.paused()));
}

// The name entry opens with the field of the phone's keyboard focused.
async function open_name_entry(p) {
  await p.tap_button("#touch-back");
  await p.until("the name entry", p.on_name_entry, 20);
  const focused = await p.page.evaluate(() => document.activeElement && document.activeElement.id);
  check(`${p.name}: Back leaves game over for the name entry, which focuses the keyboard's field`,
        (await p.on_name_entry()) && focused === "name-field", `focused ${focused}`);
  // Done and Keyboard come; Pause, which would type a P, goes.
  const shown = await p.page.evaluate(() => ["touch-done", "touch-keyboard", "touch-pause"].map(
    (id) => document.getElementById(id).getBoundingClientRect().width > 0));
  check(`${p.name}: the name entry's controls show in place of Pause`,
        shown[0] && shown[1] && !shown[2], shown.join(","));
}

// The keyboard put away, a tap on Keyboard brings it back: the field has the focus the tap
// gave it still 500 ms later (the mousedown a browser adds after a tap takes it nowhere), and
// what is typed then reaches the name shown.
async function keyboard_from_a_tap(p) {
  await p.page.evaluate(() => {
    document.getElementById("name-field").blur();
    window.__focus_log = [];
    for (const type of ["focusin", "focusout", "mousedown", "click"])
      document.addEventListener(type, (e) => window.__focus_log.push(`${type} ${e.target.id || e.target.tagName}`), true);
  });
  const band = `640x${png_size(path.join(img, "highscore/letters.png"))[1]}+0+200`;
  const before = path.join(work, `phone-${p.name}-band.png`);
  fs.copyFileSync(await p.shot(), before);
  await p.tap_button("#touch-keyboard");
  await site.sleep(500);
  const seen = await p.page.evaluate(() => ({ focused: document.activeElement.id, log: window.__focus_log.join(", ") }));
  check(`${p.name}: a tap on Keyboard focuses the keyboard's field, which has it still 500 ms later`,
        seen.focused === "name-field", `${seen.focused || "nothing"} focused; ${seen.log}`);
  await p.cdp.send("Input.insertText", { text: "k" });
  const typed = await site.until(async () => site.pixels_differing(await p.shot(), before, band) > 0, 10,
                                 "the letter shown").catch(() => false);
  check(`${p.name}: a letter typed then reaches the name shown`, typed);
  await p.page.keyboard.press("Backspace");
}

async function highscore_screen_and_title(p) {
  const entry = title_entry(4);
  await p.tap_game(entry.x, entry.y);
  await p.until("the high-score screen", p.on_highscore_screen);
  check(`${p.name}: a tap on High score shows it`, await p.on_highscore_screen());
  for (let i = 0; i < 20 && !(await p.on_title()); ++i) {
    await p.tap_game(320, 440);
    await site.sleep(500);
  }
  check(`${p.name}: taps hurry the spraying and then leave for the title`, await p.on_title());
}

const worker_cache_name = (dir) =>
  (fs.readFileSync(path.join(dir, "service-worker.js"), "utf8").match(/const cache_name = "([^"]+)"/) || [])[1];
const cache_names = (p) => p.page.evaluate(() => caches.keys());
async function until_controlled(p) {
  await p.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
  });
}

// A site visited once, then built anew with one file changed: the worker's cache gets a new
// name; on the next load the new worker installs beside the old cache, which that page still
// plays, and the load after that plays the new build, whose cache alone remains.
async function check_new_build(browser) {
  const dir = path.join(work, "phone-site");
  fs.rmSync(dir, { recursive: true, force: true });
  fs.cpSync(site_dir, dir, { recursive: true });
  const { server: own, url: own_url } = await site.serve(dir);
  const p = await phone(browser, "new build", 852, 393);
  p.server = own;
  phones.push(p);
  await p.page.goto(own_url);
  await site.until(p.on_title, 30, "the title");
  await until_controlled(p);
  const old_name = worker_cache_name(dir);
  const before = await cache_names(p);

  fs.appendFileSync(path.join(dir, "touch.js"), "// a new build\n");
  execFileSync("cmake", [`-DSITE=${dir}`, `-DVERSION=${old_name.split("-")[1]}`,
                         `-DTEMPLATE=${path.join(web_source, "service-worker.js")}`,
                         "-P", path.join(web_source, "service_worker.cmake")]);
  const new_name = worker_cache_name(dir);
  check("a new build with one file changed names its worker's cache anew",
        before.length === 1 && before[0] === old_name && new_name !== old_name && /^pyrrhex-/.test(new_name),
        `${old_name} to ${new_name}`);

  await p.page.reload();
  await site.until(p.on_title, 30, "the title");
  const beside = await site.until(async () => {
    const names = await cache_names(p);
    return names.length === 2 && names.includes(old_name) && names.includes(new_name);
  }, 30, "the new cache").catch(() => false);
  check("on the next load the new build's worker installs beside the old cache, which that page plays",
        beside, (await cache_names(p)).join(","));
  await p.page.reload();
  await site.until(p.on_title, 30, "the title");
  const played = await p.page.evaluate(async () => (await (await fetch("touch.js")).text()).includes("a new build"));
  check("and the load after that plays the new build", played && (await p.on_title()));
  const replaced = await site.until(async () => {
    const names = await cache_names(p);
    return names.length === 1 && names[0] === new_name;
  }, 30, "the new cache alone").catch(() => false);
  check("and the new build's cache alone remains", replaced, (await cache_names(p)).join(","));
  await p.context.close();
}

let status = 0;
const { server, url } = await site.serve(site_dir);
const browser = await site.launch();
const phones = [];
try {
  // --- Landscape, the name by the phone's keyboard; then the manifest and offline play.
  const land = await phone(browser, "landscape", 852, 393);
  phones.push(land);
  await land.page.goto(url);
  await site.until(land.on_title, 30, "the title");
  check("landscape: the title shows", await land.on_title());
  await check_layout(land, true);
  await check_taps(land, { x: 30, y: (await land.at(0, title_entry(0).y)).y });
  await check_zoom(land, { x: 40, y: 300 });

  await set_options(land);
  await start_game(land);
  check("landscape: the screen is kept awake while the game runs",
        await land.page.evaluate(() => window.pyrrhex_wake_lock()));
  await pause_and_go_on(land);
  await play_to_game_over(land);
  await open_name_entry(land);
  await keyboard_from_a_tap(land);
  // The phone's keyboard types into the field: what it sends, autocorrect's changes too.
  await land.cdp.send("Input.insertText", { text: "ph" });
  await land.cdp.send("Input.insertText", { text: "x" });
  await land.page.evaluate(() => {
    const field = document.getElementById("name-field");
    field.value = "Pho";
    field.dispatchEvent(new InputEvent("input", { bubbles: true, inputType: "insertReplacementText" }));
  });
  await land.cdp.send("Input.insertText", { text: "ne 1!" });
  await land.page.keyboard.press("Enter");
  await land.until("the title", land.on_title, 20);
  check("landscape: Enter on the phone's keyboard accepts the name", await land.on_title());
  await highscore_screen_and_title(land);
  await ends_from_title(land);
  let kept = await options_file(land);
  check("landscape: the name typed on the phone's keyboard is the high score's",
        /^highscorer=PHONE 1$/m.test(kept), (kept.match(/^highscorer=.*$/m) || ["none"])[0]);

  const manifest = await land.cdp.send("Page.getAppManifest");
  const m = JSON.parse(manifest.data || "{}");
  const icons = (m.icons || []).map((i) => {
    const [w, h] = png_size(path.join(site_dir, i.src));
    return { ...i, real: `${w}x${h}` };
  });
  check("the manifest names the game, fullscreen in landscape, with its colours",
        manifest.errors.length === 0 && m.name === "Pyrrhex" && m.short_name === "Pyrrhex" &&
          m.display === "fullscreen" && m.orientation === "landscape" &&
          /^#[0-9a-f]{6}$/i.test(m.theme_color) && /^#[0-9a-f]{6}$/i.test(m.background_color),
        JSON.stringify(manifest.errors));
  check("its icons are the generator's at 192 and 512 pixels and a maskable one, each the size it says",
        icons.every((i) => i.sizes === i.real) && icons.some((i) => i.sizes === "192x192") &&
          icons.some((i) => i.sizes === "512x512" && (i.purpose || "any").includes("any")) &&
          icons.some((i) => i.purpose === "maskable"),
        icons.map((i) => `${i.src} ${i.real}`).join(", "));

  const worker_source = fs.readFileSync(path.join(site_dir, "service-worker.js"), "utf8");
  const cache_name = (worker_source.match(/const cache_name = "([^"]+)"/) || [])[1];
  const cached = await land.page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const names = await caches.keys();
    const files = [];
    for (const n of names)
      for (const r of await (await caches.open(n)).keys()) files.push(new URL(r.url).pathname);
    return { names, files, controlled: !!navigator.serviceWorker.controller };
  });
  const site_files = fs.readdirSync(site_dir, { recursive: true })
    .filter((f) => fs.statSync(path.join(site_dir, f)).isFile() && f !== "service-worker.js");
  const missing = site_files.filter((f) => !cached.files.includes("/" + f));
  check("the service worker keeps every file of the site in one cache named for the build",
        /^pyrrhex-\d+\.\d+\.\d+-[0-9a-f]{16}$/.test(cache_name) && cached.controlled &&
          cached.names.length === 1 && cached.names[0] === cache_name && missing.length === 0,
        `${cached.names.join(",")}; missing ${missing.join(",") || "none"}`);

  await land.cdp.send("Network.enable");
  await land.cdp.send("Network.emulateNetworkConditions",
                      { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  server.close();
  server.closeAllConnections();
  await land.page.reload();
  await land.until("the title offline", land.on_title, 30);
  check("with the network gone, a second visit reaches the title", await land.on_title());
  await start_game(land);

  // --- Portrait: a game paused and left by touch, then the name by swipes and taps.
  const port = await phone(browser, "portrait", 393, 852);
  phones.push(port);
  const { server: server2, url: url2 } = await site.serve(site_dir);
  port.server = server2;
  await port.page.goto(url2);
  await site.until(port.on_title, 30, "the title");
  check("portrait: the title shows", await port.on_title());
  await check_layout(port, false);
  const below = await port.page.evaluate(() => {
    const b = document.getElementById("touch-back").getBoundingClientRect();
    return b.bottom + 60;
  });
  await check_taps(port, { x: (await port.at(320, 0)).x, y: below });
  await check_zoom(port, { x: 200, y: below });

  await start_game(port);
  await port.tap_button("#touch-pause");
  await port.until("the pause", port.paused);
  await port.tap_button("#touch-back");
  await port.until("the title", port.on_title);
  check("portrait: Back in the pause leaves the game for the title", await port.on_title());

  await set_options(port);
  await start_game(port);
  await play_to_game_over(port);
  await open_name_entry(port);
  // A mouse's click on the game is no finger: the name entry takes no mouse, here as on the
  // desktop.
  const band = `640x${png_size(path.join(img, "highscore/letters.png"))[1]}+0+200`;
  const band_before = path.join(work, "phone-band.png");
  fs.copyFileSync(await port.shot(), band_before);
  for (let i = 0; i < 2; ++i) {
    const at = await port.at(320, 300);
    await port.page.mouse.click(at.x, at.y);
    await site.sleep(700);
  }
  const band_changed = site.pixels_differing(await port.shot(), band_before, band);
  check("portrait: a mouse's click in the name entry changes nothing", band_changed === 0,
        `${band_changed} pixels changed`);
  // A finger on the game: swipe up twice (A, B, C), tap to take C; tap takes A; swipe down
  // twice (space, 9), tap takes 9; swipe up and tap takes B, a swipe left removes it.
  await port.swipe(320, 300, 0, -80);
  const blurred = await port.page.evaluate(() => document.activeElement.id !== "name-field");
  check("portrait: a finger on the game puts the keyboard away", blurred);
  await port.swipe(320, 300, 0, -80);
  await port.tap_game(320, 300);
  await port.tap_game(320, 300);
  await port.swipe(320, 200, 0, 80);
  await port.swipe(320, 200, 0, 80);
  await port.tap_game(320, 300);
  await port.swipe(320, 300, 0, -80);
  await port.tap_game(320, 300);
  await port.swipe(400, 300, -120, 0);
  await port.tap_button("#touch-done");
  await port.until("the title", port.on_title, 20);
  check("portrait: Done accepts the name", await port.on_title());
  await highscore_screen_and_title(port);
  await ends_from_title(port);
  kept = await options_file(port);
  check("portrait: the name chosen by swipes and taps is the high score's",
        /^highscorer=CA9$/m.test(kept), (kept.match(/^highscorer=.*$/m) || ["none"])[0]);

  await check_new_build(browser);
} catch (error) {
  if (!results.length || results[results.length - 1].ok) console.log(`FAIL ${error.message}`);
  status = 1;
} finally {
  for (const p of phones) {
    const ok = p.errors.length === 0;
    results.push({ what: `${p.name}: no page errors`, ok });
    console.log(`${ok ? "ok  " : "FAIL"} ${p.name}: no page errors${ok ? "" : ": " + p.errors.join("; ")}`);
    if (!ok) status = 1;
    if (p.server) p.server.close();
  }
  await browser.close();
  server.close();
}

const passed = results.filter((r) => r.ok).length;
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(status || (passed === results.length ? 0 : 1));
