// SPDX-License-Identifier: MIT
// A returning player gets the next build, whole, in headless chromium, from a host of the
// test's own (host.mjs) that serves two real builds in turn at one origin: this tree's and
// the next (a new version, a changed page and a changed program).
// - For each way hosts cache (no caching headers on files days old, max-age=600, no-cache,
//   ETag with 304): a visit, a setting stored, the next build deployed, a visit during which
//   a game under way plays on while the next build installs and takes over; then the next
//   visit plays the next build, every file cached is the next build's byte for byte, only
//   its cache remains, the options file is as stored, and offline it plays the next build.
// - An update cut off (one file with wrong bytes, an error status, a dropped connection):
//   this build plays on whole, offline too; once the host is mended the next arrives whole.
// - A page whose own requests come while the next build takes over plays its own build.
// Usage: node update_test.mjs SITE_DIR NEXT_SITE_DIR DATA_DIR WORK_DIR
import fs from "node:fs";
import path from "node:path";
import crypto from "node:crypto";
import * as site from "./site.mjs";
import * as page_tests from "./game_page.mjs";
import { png_size } from "./game_page.mjs";
import { host as make_host } from "./host.mjs";

const [site_dir, next_dir, data, work] = process.argv.slice(2);
const { check, failed_by, finish } = page_tests.checks();
const day = 24 * 3600 * 1000;

// A build as the test knows it: its cache's name and each file's SHA-256 by its path on the
// host ("/" the page), the worker left out.
function build(dir, name) {
  const files = {};
  for (const f of fs.readdirSync(dir, { recursive: true })) {
    const file = path.join(dir, f);
    if (!fs.statSync(file).isFile() || f === "service-worker.js") continue;
    files["/" + f] = crypto.createHash("sha256").update(fs.readFileSync(file)).digest("hex");
  }
  files["/"] = files["/index.html"];
  const worker = fs.readFileSync(path.join(dir, "service-worker.js"), "utf8");
  return { dir, name, files, cache: worker.match(/const cache_name = "([^"]+)"/)[1] };
}
const this_build = build(site_dir, "this build");
const next_build = build(next_dir, "the next build");
check("the next build differs from this one in its page and its program, and names another cache",
      this_build.files["/index.html"] !== next_build.files["/index.html"] &&
        this_build.files["/pyrrhex.wasm"] !== next_build.files["/pyrrhex.wasm"] &&
        this_build.cache !== next_build.cache, `${this_build.cache}, ${next_build.cache}`);

const host = await make_host();
const browser = await site.launch();
const page_errors = [];

// A visitor of its own (a fresh profile: no HTTP cache, no worker yet), whose page records
// the bytes of every file it loads.
async function visitor(name) {
  const context = await browser.createBrowserContext();
  return visitor_on(context, await context.newPage(), name);
}
// Another page of the same visitor, recorded as the first.
async function visitor_on(context, page, name) {
  await page.setViewport({ width: 800, height: 640 });
  page.on("pageerror", (error) => page_errors.push(`${name}: ${error.message}`));
  const v = { name, context, page, console: "", loaded: new Map() };
  page.on("console", (message) => { v.console += message.text() + "\n"; });
  v.cdp = await page.createCDPSession();
  await v.cdp.send("Network.enable", { maxTotalBufferSize: 64e6, maxResourceBufferSize: 32e6 });
  v.cdp.on("Network.responseReceived", (e) => {
    const url = new URL(e.response.url);
    if (url.origin + "/" === host.url && e.type !== "Other") v.loaded.set(e.requestId, url.pathname);
  });
  Object.assign(v, page_tests.game_page(page, data, path.join(work, `update-${name.replace(/\W+/g, "-")}.png`)));
  return v;
}

// A visit: the page (re)loaded and its title shown.
async function visit(v, how = "reload") {
  v.loaded.clear();
  if (how === "goto") await v.page.goto(host.url);
  else await v.page.reload();
  await site.until(v.on_title, 30, `${v.name}: the title`);
}

// Which build each file this visit loaded is: "" when all are the build's, else the files
// that are not. The page and its program must be among them.
async function loaded_of(v, b) {
  const wrong = [];
  const seen = new Set();
  for (const [id, name] of v.loaded) {
    if (!(name in b.files)) continue;
    const body = await v.cdp.send("Network.getResponseBody", { requestId: id }).catch(() => null);
    if (!body) continue;
    const bytes = Buffer.from(body.body, body.base64Encoded ? "base64" : "utf8");
    seen.add(name);
    if (crypto.createHash("sha256").update(bytes).digest("hex") !== b.files[name]) wrong.push(name);
  }
  for (const name of ["/", "/pyrrhex.js", "/pyrrhex.wasm", "/pyrrhex.data"]) {
    const alias = name === "/" ? "/index.html" : name;
    if (!seen.has(name) && !seen.has(alias)) wrong.push(`${name} not seen`);
  }
  // The program as the page runs it: the next build's exports a function of its own.
  const program = await v.page.evaluate(() => typeof Module._pyrrhex_next_build === "function");
  const page = await v.page.evaluate(() => !!document.querySelector('meta[name="pyrrhex-build"]'));
  if (program !== (b === next_build)) wrong.push("the program running");
  if (page !== (b === next_build)) wrong.push("the page shown");
  return wrong.join(", ");
}
async function plays(v, b, what) {
  const wrong = await loaded_of(v, b);
  check(`${v.name}: ${what} plays ${b.name}, every file it loaded its own`, wrong === "",
        wrong ? `not ${b.name}'s: ${wrong}` : "");
}

// Every cache the site keeps, each file's SHA-256 by its path.
function caches_of(v) {
  return v.page.evaluate(async () => {
    const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, "0")).join("");
    const out = {};
    for (const name of await caches.keys()) {
      const cache = await caches.open(name);
      out[name] = {};
      for (const request of await cache.keys()) {
        const bytes = await (await cache.match(request)).arrayBuffer();
        out[name][new URL(request.url).pathname] = hex(await crypto.subtle.digest("SHA-256", bytes));
      }
    }
    return out;
  });
}
// "" when the site keeps b's cache alone, holding every file of b with b's bytes.
async function kept_alone(v, b) {
  const kept = await caches_of(v);
  const names = Object.keys(kept);
  if (names.length !== 1 || names[0] !== b.cache) return `caches ${names.join(", ") || "none"}`;
  const files = kept[b.cache];
  const wrong = Object.keys(b.files).filter((f) => files[f] !== b.files[f]);
  const extra = Object.keys(files).filter((f) => !(f in b.files));
  return wrong.concat(extra).map((f) => (f in files ? `${f} differs` : `${f} missing`)).join(", ");
}
async function until_kept_alone(v, b, what) {
  let wrong = "";
  await site.until(async () => (wrong = await kept_alone(v, b)) === "", 30, "the cache").catch(() => {});
  check(`${v.name}: ${what}`, wrong === "", wrong);
}

// The worker of build b is in control, with nothing installing or waiting.
function until_active(v, b, seconds = 60) {
  return site.until(() => v.page.evaluate(async (cache) => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.active && !r.installing && !r.waiting && navigator.serviceWorker.controller &&
              (await caches.has(cache)));
  }, b.cache), seconds, `${v.name}: ${b.name}'s worker`);
}

async function options_file(v) {
  return v.page.evaluate(() => FS.readFile("/settings/.pyrrhex", { encoding: "utf8" }));
}

// Offline: the host gone and the page's network too; the page reloaded reaches its title.
async function offline_visit(v) {
  await host.down();
  await v.cdp.send("Network.emulateNetworkConditions",
                   { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await visit(v);
}
async function online(v) {
  await v.cdp.send("Network.emulateNetworkConditions",
                   { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await host.up();
}

// The first visit: this build from the host, its worker installed.
async function first_visit(v) {
  host.deploy(site_dir, new Date(Date.now() - 5 * day));
  await visit(v, "goto");
  await until_active(v, this_build);
}

// Player two's buckets made thin on the options screen, which the game stores at once.
async function store_a_setting(v) {
  const options = v.title_entry(3);
  await v.click_at(options.x, options.y);
  await site.until(v.on_options, 10, "the options screen");
  const normal = path.join(v.img, "options/normal-off.png");
  const hard = path.join(v.img, "options/hard.png");
  await v.click_at(640 - png_size(normal)[0] + 3, 203);
  await site.until(() => v.shows(hard, 640 - png_size(hard)[0], 198), 10, "player two hard");
  await v.page.keyboard.press("Escape");
  await site.until(v.on_title, 10, "the title");
}

// A game started on the title and played on (fire, the buckets moved) while the next build
// installs slowly and takes over: it is never interrupted, nor the page reloaded.
async function game_through_the_update(v) {
  await v.page.evaluate(() => { window.__same_page = true; });
  await v.page.keyboard.press("Enter");
  await site.until(v.on_game, 10, "a game");
  await v.page.keyboard.press(" ");
  const installing = await site.until(() => v.page.evaluate(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(r && r.installing);
  }), 20, "the next build installing").catch(() => false);
  let frames = 0;
  let in_game = true;
  let previous = fs.readFileSync(await v.shot());
  const watch_for = async (ms) => {
    for (const end = Date.now() + ms; Date.now() < end;) {
      await v.page.keyboard.down(frames % 2 ? "ArrowLeft" : "ArrowRight");
      await site.sleep(150);
      await v.page.keyboard.up(frames % 2 ? "ArrowLeft" : "ArrowRight");
      if (!(await v.on_game())) in_game = false;
      const now = fs.readFileSync(await v.shot());
      if (!now.equals(previous)) ++frames;
      previous = now;
    }
  };
  await until_active(v, next_build, 60).catch(() => {});
  const took_over = await v.page.evaluate(async (cache) => caches.has(cache), next_build.cache);
  await watch_for(2000);
  const same = await v.page.evaluate(() => window.__same_page === true);
  check(`${v.name}: a game under way plays on while the next build installs and takes over`,
        installing && took_over && in_game && frames >= 5 && same,
        `installing seen ${installing}, taken over ${took_over}, in the game ${in_game}, ${frames} changed frames, same page ${same}`);
  await v.page.keyboard.press("Escape");
  await site.until(v.on_title, 20, "the title");
}

// --- The next build deployed, for each way hosts cache.
async function update_served(caching) {
  host.caching(caching);
  host.fail(null);
  const v = await visitor(`${caching}`);
  await first_visit(v);
  await store_a_setting(v);
  host.deploy(next_dir, new Date());
  host.slow(1500);
  await visit(v);
  await plays(v, this_build, "the visit after the next build's deploy");
  const stored = await options_file(v);
  check(`${v.name}: the setting is stored`, /^diff2=hard$/m.test(stored));
  await game_through_the_update(v);
  host.slow(0);
  await visit(v);
  await plays(v, next_build, "the next visit");
  await until_kept_alone(v, next_build, "only the next build's cache remains, every file its own byte for byte");
  check(`${v.name}: the options file is as stored`, (await options_file(v)) === stored);
  await offline_visit(v);
  await plays(v, next_build, "offline, a visit");
  await online(v);
  await v.context.close();
}

// --- The next build cut off: one file fails while it installs.
async function update_cut_off(how, file) {
  host.caching("max-age");
  host.fail(null);
  const v = await visitor(`cut off by ${how}`);
  await first_visit(v);
  host.deploy(next_dir, new Date());
  host.fail(file, how);
  const asked = host.requests.length;
  await visit(v);
  await site.until(() => v.console.includes("did not arrive whole"), 30, "the install to fail").catch(() => {});
  check(`${v.name}: the page says the next build did not arrive whole`,
        v.console.includes("did not arrive whole") && host.requests.slice(asked).includes("/" + file));
  await until_kept_alone(v, this_build, "this build's cache alone remains, whole");
  await visit(v);
  await plays(v, this_build, "the next visit");
  await offline_visit(v);
  await plays(v, this_build, "offline, a visit");
  await online(v);
  host.fail(null);
  await visit(v);
  await until_active(v, next_build);
  await visit(v);
  await plays(v, next_build, "once the host is mended, the visit after next");
  await until_kept_alone(v, next_build, "and keeps the next build alone, whole");
  await v.context.close();
}

// --- A page opened while the next build installs, whose own requests come only once the
// next build has taken over (its first script waits on the host meanwhile), plays its own
// build; so does the page that was open all along. Once both are closed, the next visit
// plays the next build and its cache alone remains. (Served with no-cache, so that the
// next build's cache holds its own files however it was filled.)
async function page_opened_as_it_takes_over() {
  host.caching("no-cache");
  host.fail(null);
  const first = await visitor("a page opened as the next build takes over");
  await first_visit(first);
  host.deploy(next_dir, new Date());
  host.slow(3000);
  await first.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  const second = await first.context.newPage();
  const late = await visitor_on(first.context, second, "the page opened late");
  await second.evaluateOnNewDocument(() => {
    const request = new XMLHttpRequest();
    request.open("GET", "/hold", false);
    request.send();
  });
  const opened = second.goto(host.url);
  await site.until(() => host.requests.includes("/hold"), 20, "the late page's first script");
  await until_active(first, next_build, 60);
  host.slow(0);
  host.release();
  await opened;
  await site.until(late.on_title, 30, "the late page's title");
  await plays(late, this_build, "a page opened as the next build takes over");
  check(`${first.name}: the page open all along still has its build`,
        await first.page.evaluate(async (cache) => caches.has(cache), this_build.cache));
  await second.close();
  await first.page.close();
  const next = await visitor_on(first.context, await first.context.newPage(), "the next visit");
  await visit(next, "goto");
  await plays(next, next_build, "once those pages are closed, the next visit");
  await until_kept_alone(next, next_build, "only the next build's cache remains");
  await first.context.close();
}
let status = 0;
try {
  for (const caching of ["heuristic", "max-age", "no-cache", "etag"]) await update_served(caching);
  for (const how of ["wrong", "status", "drop"]) await update_cut_off(how, "pyrrhex.wasm");
  await page_opened_as_it_takes_over();
} catch (error) {
  failed_by(error);
  status = 1;
} finally {
  status = finish(page_errors) || status;
  await browser.close();
  host.close();
}
process.exit(status);
