// SPDX-License-Identifier: MIT
// The page as the web's own audits look at it, in headless chromium, the site served as a
// common static host serves it (static_host.mjs: gzip, max-age=600, ETags): a first visit's
// console, where the game's warning of a missing options file is one console.warn with the
// desktop's text and nothing is an error; then a game left for another page and come back to
// by the browser's Back, which the browser restores from its back/forward cache, the game
// where it was and running on, its sound back after a key.
// Usage: node page_test.mjs SITE_DIR DATA_DIR WORK_DIR
import path from "node:path";
import * as site from "./site.mjs";
import * as page_tests from "./game_page.mjs";
import { serve_static } from "./static_host.mjs";

const [site_dir, data, work] = process.argv.slice(2);
const { check, failed_by, finish } = page_tests.checks();

const { server, url } = await serve_static(site_dir);
const browser = await site.launch();
const page = await browser.newPage();
await page.setViewport({ width: 800, height: 640 });
await page.evaluateOnNewDocument(site.tap_sound);
// Every time the page is shown, whether it came from the back/forward cache.
await page.evaluateOnNewDocument(() => {
  window.__shown = [];
  window.addEventListener("pageshow", (event) => window.__shown.push(event.persisted));
});
const page_errors = [];
page.on("pageerror", (error) => page_errors.push(error.message));
const messages = [];
page.on("console", (message) => messages.push({ type: message.type(), text: message.text() }));
const cdp = await page.createCDPSession();
await cdp.send("Page.enable");
const not_cached = [];
cdp.on("Page.backForwardCacheNotUsed", (event) =>
  not_cached.push(event.notRestoredExplanations.map((e) => e.reason).join(",")));

const looks = page_tests.game_page(page, data, path.join(work, "page-shot.png"));
const missing_warning = "\nWarning: I could not open the options file for read:\n/settings/.pyrrhex\n" +
                        "The error that occured was:\nNo such file or directory\n\n";

let status = 0;
try {
  await page.goto(url);
  await site.until(looks.on_title, 30, "the title");
  // The first visit has no options file yet: the game says so as on the desktop.
  const warnings = messages.filter((m) => m.type === "warn" && m.text.includes("options file"));
  const errors = messages.filter((m) => m.type === "error");
  check("a first visit's missing options file is one console.warn, its text the desktop's",
        warnings.length === 1 && warnings[0].text === missing_warning,
        JSON.stringify(warnings.map((m) => m.text)));
  check("and nothing reaches the console as an error", errors.length === 0,
        JSON.stringify(errors.map((m) => m.text)));

  // A game under way: a wave falling.
  await page.keyboard.press("Enter");
  await site.until(looks.on_game, 10, "a game").catch(() => {});
  await page.keyboard.press(" ");
  const falling = await site.until(async () => (await looks.lowest_bomb_x()) !== null, 20, "bombs")
    .catch(() => false);
  check("a game starts and a wave falls", falling);
  const game_page = await page.evaluate(() => (window.__this_page = performance.timeOrigin));

  // Away to the licences and back.
  await page.goto(url + "licences/SOURCES.txt");
  await site.sleep(500);
  await page.goBack();
  const restored = await site.until(() => page.evaluate(() => window.__shown.at(-1) === true), 10,
                                    "the page shown from the cache").catch(() => false);
  const same = await page.evaluate(() => window.__this_page === performance.timeOrigin).catch(() => false);
  check("Back restores the page from the back/forward cache, the game's own page",
        restored && same && not_cached.length === 0 && game_page > 0, not_cached.join("; "));

  // The game left in the background pauses, as a desktop window that loses the focus does;
  // it goes on where it was. The pause may come a little after the page is back, and P then
  // leaves it whenever it comes. Space starts the next wave whenever the game waits for one.
  const paused = path.join(looks.img, "game/paused.png");
  let was_paused = await site.until(() => looks.centred(paused), 5, "the pause").catch(() => false);
  if (was_paused) {
    await page.keyboard.press("p");
    await site.until(async () => !(await looks.centred(paused)), 5, "the pause left").catch(() => {});
  }
  const first = await looks.shot();
  const before = path.join(work, "page-before.png");
  (await import("node:fs")).copyFileSync(first, before);
  // A look that fails is taken again; the last look is told when the game never moves.
  let last = "none";
  const moving = await site.until(async () => {
    try {
      await page.keyboard.press(" ");
      await site.sleep(300);
      const game = await looks.on_game();
      const differ = site.pixels_differing(await looks.shot(), before, "576x200+32+140");
      const held = await looks.centred(paused);
      last = `the game's field shown ${game}, ${differ} pixels changed, paused ${held}`;
      if (held) {
        was_paused = true;
        await page.keyboard.press("p");
      }
      return game && differ > 0 && !held;
    } catch (error) {
      last = error.message;
      return false;
    }
  }, 15, "the game moving").catch(() => false);
  const sound = await page.evaluate(() => SDL.audioContext && SDL.audioContext.state)
    .catch((error) => error.message);
  check("the game runs on there: the same game, its bombs moving", moving,
        (was_paused ? "it had paused" : "it had not paused") +
        (moving ? "" : `; the last look: ${last}; its sound ${sound}`));

  const heard = await site.until(async () => {
    await page.keyboard.press("ArrowLeft");
    const state = await page.evaluate(() => SDL.audioContext && SDL.audioContext.state);
    return state === "running" && (await page.evaluate(() => window.loudness())) > 0.01;
  }, 10, "sound").catch(() => false);
  check("and after a key its sound plays again", heard,
        await page.evaluate(() => SDL.audioContext && SDL.audioContext.state));
} catch (error) {
  failed_by(error);
  status = 1;
}
status = finish(page_errors) || status;
await browser.close();
server.close();
process.exit(status);
