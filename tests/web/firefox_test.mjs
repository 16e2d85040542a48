// SPDX-License-Identifier: MIT
// The site played in Debian's Firefox ESR, headless, driven by the same puppeteer-core over
// WebDriver BiDi, its sound played to the run's own sound server (sound_sink.mjs) as a
// player's browser plays it: the title as the native game draws it, the menu by keys and by
// a click, the sound running after a key and heard at the server's output, a game with a
// catch, a new high score kept over a reload; no errors on the page.
// Usage: node firefox_test.mjs SITE_DIR DATA_DIR NATIVE_TITLE_PNG WORK_DIR
import path from "node:path";
import puppeteer from "puppeteer-core";
import * as site from "./site.mjs";
import * as page_tests from "./game_page.mjs";

const [site_dir, data, native_title, work] = process.argv.slice(2);
const shot_file = path.join(work, "firefox-shot.png");
const { check, failed_by, finish } = page_tests.checks();

const { server, url } = await site.serve(site_dir);
const browser = await puppeteer.launch({
  browser: "firefox", executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
  headless: true, args: ["--width=800", "--height=640"], protocolTimeout: 120000,
});
const page = await browser.newPage();
await page.setViewport({ width: 800, height: 640 });
const page_errors = [];
page.on("pageerror", (error) => page_errors.push(error.message));
let console_text = "";
page.on("console", (message) => { console_text += message.text() + "\n"; });
// Every warning of two stores at once, over the whole run.
const overlapping_stores = [];
page.on("console", (message) => {
  if (message.text().includes("FS.syncfs operations in flight")) overlapping_stores.push(message.text());
});

const { check_title_and_arrows, check_sound_heard, title_entry, click_at, on_title, on_game,
        on_name_entry, on_options, end_from_title, catch_bomb } =
  page_tests.game_page(page, data, shot_file);

let status = 0;
try {
  await page.goto(url);
  await check_title_and_arrows(check, native_title, 60);
  await check_sound_heard(check);

  const options = title_entry(3);
  await click_at(options.x, options.y);
  await site.until(on_options, 10, "the options screen").catch(() => {});
  check("a click on Options opens the options screen", await on_options());
  await page.keyboard.press("Escape");
  await site.until(on_title, 10, "the title").catch(() => {});
  check("Escape there returns to the title", await on_title());

  // The high score within reach, so that one catch takes it.
  await page.evaluate(() => new Promise((resolve) => {
    FS.writeFile("/settings/.pyrrhex", "highscore=1\n");
    FS.syncfs(false, resolve);
  }));
  await page.reload();
  await site.until(on_title, 60, "the title after a reload");
  await page.keyboard.press("Enter");
  await site.until(on_game, 10, "a game").catch(() => {});
  check("Enter starts a one-player game", await on_game());
  check("a bomb is caught and the score shown changes", await catch_bomb(90));
  await page.keyboard.press("Escape");
  await site.until(on_name_entry, 30, "the name entry").catch(() => {});
  check("leaving the game with the high score asks for the name", await on_name_entry());
  await page.keyboard.type("FOX");
  await page.keyboard.press("Enter");
  await site.until(on_title, 30, "the title").catch(() => {});
  check("the name taken, the title again", await on_title());
  await end_from_title();

  console_text = "";
  await page.reload();
  await site.until(on_title, 60, "the title after the second reload");
  const kept = await page.evaluate(() => FS.readFile("/settings/.pyrrhex", { encoding: "utf8" }));
  const score = Number((kept.match(/^highscore=(\d+)$/m) || [])[1]);
  check("the options file survives a reload with the new high score and its holder",
        /^highscorer=FOX$/m.test(kept) && score >= 1, `highscore=${score}`);
  check("the game read it without a warning", !console_text.includes("options file"));
  check("a visit that signs a record stores one at a time (no warning of two in flight)",
        overlapping_stores.length === 0, overlapping_stores.join("; "));
} catch (error) {
  failed_by(error);
  status = 1;
} finally {
  status = finish(page_errors) || status;
  await browser.close();
  server.close();
}
process.exit(status);
