// SPDX-License-Identifier: MIT
// The site where the browser refuses it storage, and its stores where the browser grants it.
// Refused, in headless chromium with the refusal set before the page's scripts (no IndexedDB,
// an open that throws SecurityError, an open that fails by an error event, a quota smaller
// than what is stored) and in Firefox ESR blocking every site's storage: the game starts,
// plays and keeps a setting for the visit, the console shows the desktop's warning for an
// options file it cannot write, the page says once beside the game that this browser keeps no
// record, with no dialog and no page error. Granted, in both browsers: one FS.syncfs at a
// time (no warning of two in flight), a store asked for during another run after it so that
// IndexedDB holds the newest file, and persistent storage asked for only once something was
// stored.
// Usage: node storage_test.mjs SITE_DIR DATA_DIR WORK_DIR
import path from "node:path";
import puppeteer from "puppeteer-core";
import * as site from "./site.mjs";
import * as page_tests from "./game_page.mjs";
import { png_size } from "./game_page.mjs";

const [site_dir, data, work] = process.argv.slice(2);
const shot_file = path.join(work, "storage-shot.png");
const { check, failed_by, finish } = page_tests.checks();
const img = path.join(data, "images");

// Before the page's scripts: how the browser refuses the site its storage.
const refusals = [
  {
    name: "no IndexedDB",
    inject: () => {
      for (const name of ["indexedDB", "mozIndexedDB", "webkitIndexedDB", "msIndexedDB"])
        Object.defineProperty(window, name, { value: undefined, configurable: true });
    },
  },
  {
    name: "an open that throws SecurityError",
    inject: () => {
      IDBFactory.prototype.open = function () {
        throw new DOMException("The operation is insecure.", "SecurityError");
      };
    },
  },
  {
    name: "an open that fails by an error event",
    inject: () => {
      IDBFactory.prototype.open = function () {
        const request = new EventTarget();
        const error = new DOMException("Site data is blocked.", "UnknownError");
        Object.defineProperty(request, "error", { get: () => error });
        Object.defineProperty(request, "result", {
          get: () => { throw new DOMException("No result.", "InvalidStateError"); },
        });
        setTimeout(() => {
          const event = new Event("error", { bubbles: true, cancelable: true });
          if (request.onerror) request.onerror(event);
          request.dispatchEvent(event);
        }, 20);
        return request;
      };
    },
  },
  // The browser's own quota, far below the options file: every store is aborted.
  { name: "a store over its quota", quota: 1024 },
];

// Before the page's scripts: every call of navigator.storage.persist, with the number of
// IndexedDB writes completed before it; and how many of those were under way at once at most.
function watch_stores() {
  window.__persist_calls = [];
  window.__stored = 0;
  window.__writing = 0;
  window.__most_writing = 0;
  if (navigator.storage && navigator.storage.persist) {
    const persist = navigator.storage.persist;
    navigator.storage.persist = function () {
      window.__persist_calls.push(window.__stored);
      return persist.call(this);
    };
  }
  if (typeof IDBDatabase === "undefined") return;
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
    const t = transaction.call(this, names, mode, ...rest);
    if (mode === "readwrite") {
      // A test's step to take while this write is under way, its file already read.
      if (window.__while_writing) queueMicrotask(window.__while_writing);
      window.__while_writing = null;
      window.__most_writing = Math.max(window.__most_writing, ++window.__writing);
      t.addEventListener("complete", () => { --window.__writing; ++window.__stored; });
      t.addEventListener("abort", () => { --window.__writing; });
    }
    return t;
  };
}

// A page of its own in the browser, with what it says watched.
async function watched_page(name, browser, inject, context) {
  const page = await (context || browser).newPage();
  await page.setViewport({ width: 800, height: 640 });
  const watch = { page, dialogs: [], console: [] };
  page.on("pageerror", (error) => page_errors.push(`${name}: ${error.message}`));
  page.on("console", (message) => watch.console.push(message.text()));
  page.on("dialog", (dialog) => { watch.dialogs.push(dialog.message()); dialog.dismiss(); });
  if (inject) await page.evaluateOnNewDocument(inject);
  watch.looks = page_tests.game_page(page, data, shot_file);
  return watch;
}

// Whether the options screen shows player two's buckets hard (the row chosen or not).
async function shows_player_two_hard(looks) {
  for (const name of ["hard", "hard-off"]) {
    const picture = path.join(img, `options/${name}.png`);
    if (await looks.shows(picture, 640 - png_size(picture)[0], 198)) return true;
  }
  return false;
}

// Player two's buckets set on the options screen (thin when hard), back to the title.
async function set_player_two(looks, hard) {
  const { click_at, title_entry, on_options, on_title } = looks;
  const options = title_entry(3);
  await click_at(options.x, options.y);
  await site.until(on_options, 10, "the options screen");
  if ((await shows_player_two_hard(looks)) !== hard) {
    await click_at(640 - png_size(path.join(img, "options/normal-off.png"))[0] + 3, 203);
    await site.until(async () => (await shows_player_two_hard(looks)) === hard, 10, "player two's buckets");
  }
  await looks.page_keyboard("Escape");
  await site.until(on_title, 10, "the title after the options screen");
}

// Whether the options screen shows player two's buckets hard, back on the title after.
async function player_two_hard(looks) {
  const { click_at, title_entry, on_options, on_title } = looks;
  const options = title_entry(3);
  await click_at(options.x, options.y);
  await site.until(on_options, 10, "the options screen");
  const is_hard = await shows_player_two_hard(looks);
  await looks.page_keyboard("Escape");
  await site.until(on_title, 10, "the title after the options screen");
  return is_hard;
}

const write_warning =
  /Warning: I could not open the options file for write:\n\/settings\/\.pyrrhex\nThe error that occured was:\n(.+)\n/;
const note_text = "keeps no record";

// A visit where the browser keeps nothing: it starts, plays and keeps its setting for the
// visit; the console warns as the desktop does; the page says so once; no dialog, no error.
async function plays_without_storage(name, watch) {
  const { page, looks } = watch;
  looks.page_keyboard = (key) => page.keyboard.press(key);
  const title = await site.until(looks.on_title, 30, "the title").catch(() => false);
  check(`${name}: the game starts and shows its title`, title && !(await looks.ended()));

  await set_player_two(looks, true);
  const warning = watch.console.join("\n").match(write_warning);
  check(`${name}: a setting changed, the console shows the desktop's warning for an options file it cannot write`,
        warning !== null, warning ? warning[1] : "no warning");
  check(`${name}: the setting is kept for the visit`, await player_two_hard(looks));
  await set_player_two(looks, false);
  check(`${name}: and changed again`, !(await player_two_hard(looks)));

  await page.keyboard.press("Enter");
  await site.until(looks.on_game, 10, "a game").catch(() => {});
  check(`${name}: Enter starts a game`, await looks.on_game());
  await page.keyboard.press(" ");
  const falling = await site.until(async () => (await looks.lowest_bomb_x()) !== null, 20, "bombs")
    .catch(() => false);
  check(`${name}: the game plays: Space starts a wave and bombs fall`, falling);
  await page.keyboard.press("Escape");
  await site.until(looks.on_title, 20, "the title").catch(() => {});
  check(`${name}: Escape leaves the game for the title`, await looks.on_title());

  const note = await page.evaluate((text) => {
    const shown = [...document.querySelectorAll("body *")].filter(
      (e) => e.children.length === 0 && e.textContent.includes(text) && e.getClientRects().length > 0);
    const stage = document.getElementById("stage").getBoundingClientRect();
    const at = shown.length ? shown[0].getBoundingClientRect() : null;
    return { count: shown.length, text: shown.map((e) => e.textContent).join(" | "),
             beside: at !== null && (at.top >= stage.bottom - 1 || at.left >= stage.right - 1 ||
                                     document.getElementById("bar").contains(shown[0])) };
  }, note_text);
  check(`${name}: the page says once, beside the game, that this browser keeps no record`,
        note.count === 1 && note.beside, `${note.count} shown: ${note.text}`);
  check(`${name}: no dialog`, watch.dialogs.length === 0, watch.dialogs.join("; "));
  const calls = await page.evaluate(() => window.__persist_calls.length);
  check(`${name}: nothing stored, no persistent storage asked for`, calls === 0, `${calls} calls`);
}

// The file IndexedDB holds for the options file, read from the page's own store.
const stored_file = (page) => page.evaluate(() => new Promise((resolve) => {
  const request = indexedDB.open("/settings");
  request.onerror = () => resolve(null);
  request.onsuccess = () => {
    const db = request.result;
    const get = db.transaction(["FILE_DATA"], "readonly").objectStore("FILE_DATA").get("/settings/.pyrrhex");
    get.onsuccess = () => {
      db.close();
      resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
    };
    get.onerror = () => resolve(null);
  };
}));

// A visit where the browser keeps the options file: a setting changed, then a newer file
// written and stored twice while the page's store of the one before is under way; then a
// reload.
// One store at a time throughout, the newest file in IndexedDB, and persistent storage asked
// for only once something was stored.
async function stores_one_at_a_time(name, watch) {
  const { page, looks } = watch;
  looks.page_keyboard = (key) => page.keyboard.press(key);
  await page.goto(url);
  await site.until(looks.on_title, 30, "the title");
  await site.sleep(1500);
  const early = await page.evaluate(() => window.__persist_calls.length);
  check(`${name}: on a first visit no persistent storage is asked for before a store`, early === 0,
        `${early} calls`);
  await set_player_two(looks, true);
  const calls = await site.until(async () => {
    const c = await page.evaluate(() => window.__persist_calls);
    return c.length ? c : null;
  }, 10, "persistent storage asked for").catch(() => []);

  await page.evaluate(() => new Promise((resolve) => {
    const named = (holder) => FS.readFile("/settings/.pyrrhex", { encoding: "utf8" })
      .replace(/^highscorer=.*$/m, `highscorer=${holder}`);
    window.__while_writing = () => {
      // Newer by its time too, which is how the store tells a changed file.
      for (const t = Date.now(); Date.now() < t + 2;);
      FS.writeFile("/settings/.pyrrhex", named("NEWER"));
      window.dispatchEvent(new Event("pagehide"));
      window.dispatchEvent(new Event("pagehide"));
      resolve();
    };
    FS.writeFile("/settings/.pyrrhex", named("OLDER"));
    window.dispatchEvent(new Event("pagehide"));
  }));
  const kept = await site.until(async () => {
    const file = await stored_file(page);
    return file && /^highscorer=NEWER$/m.test(file) ? file : null;
  }, 10, "the newest file stored").catch(() => null);
  check(`${name}: a store asked for while another runs runs after it: IndexedDB holds the newest file`,
        kept !== null && /^diff2=hard$/m.test(kept),
        kept ? "" : `it holds ${((await stored_file(page)) || "").match(/^highscorer=.*$/m)}`);
  const most = await page.evaluate(() => window.__most_writing);
  check(`${name}: one IndexedDB write under way at a time`, most === 1, `${most} at most`);
  await page.reload();
  await site.until(looks.on_title, 30, "the title after a reload");
  const read = await page.evaluate(() => FS.readFile("/settings/.pyrrhex", { encoding: "utf8" }));
  check(`${name}: the reload reads that file`, /^highscorer=NEWER$/m.test(read) && /^diff2=hard$/m.test(read));
  const overlapping = watch.console.filter((line) => line.includes("FS.syncfs operations in flight"));
  check(`${name}: no FS.syncfs ran while another was in flight, the reload's too`,
        overlapping.length === 0, overlapping.join("; "));
  check(`${name}: once a setting was stored, persistent storage was asked for, once in the visit`,
        calls.length === 1 && calls[0] >= 1, `called after ${calls.join(", ") || "no"} stores`);
}

const { server, url } = await site.serve(site_dir);
const origin = url.replace(/\/$/, "");
const page_errors = [];
let status = 0;
// A case whose check fails ends there; the next case still runs.
async function each_case(run) {
  try {
    await run();
  } catch (error) {
    failed_by(error);
    status = 1;
  }
}
let chromium = null;
let firefox = null;
try {
  chromium = await site.launch();
  for (const refusal of refusals) {
    const name = `chromium, ${refusal.name}`;
    const context = await chromium.createBrowserContext();
    const inject = `(${watch_stores})();` + (refusal.inject ? `(${refusal.inject})();` : "");
    const watch = await watched_page(name, chromium, inject, context);
    if (refusal.quota) {
      const cdp = await watch.page.createCDPSession();
      await cdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: refusal.quota });
    }
    await watch.page.goto(url);
    await each_case(() => plays_without_storage(name, watch));
    await context.close();
  }
  {
    const context = await chromium.createBrowserContext();
    const watch = await watched_page("chromium", chromium, `(${watch_stores})();`, context);
    await each_case(() => stores_one_at_a_time("chromium", watch));
    await context.close();
  }
  await chromium.close();
  chromium = null;

  // Firefox ESR as a player sets it to block every site's storage; then as it comes.
  const launch_firefox = (prefs) => puppeteer.launch({
    browser: "firefox", executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
    headless: true, args: ["--width=800", "--height=640"], protocolTimeout: 120000,
    extraPrefsFirefox: prefs,
  });
  firefox = await launch_firefox({ "network.cookie.cookieBehavior": 2 });
  {
    const name = "Firefox blocking site data";
    const watch = await watched_page(name, firefox, `(${watch_stores})();`);
    await watch.page.goto(url);
    await each_case(() => plays_without_storage(name, watch));
  }
  await firefox.close();
  firefox = await launch_firefox({});
  const watch = await watched_page("Firefox", firefox, `(${watch_stores})();`);
  await each_case(() => stores_one_at_a_time("Firefox", watch));
} catch (error) {
  failed_by(error);
  status = 1;
} finally {
  status = finish(page_errors) || status;
  if (chromium) await chromium.close();
  if (firefox) await firefox.close();
  server.close();
}
process.exit(status);
