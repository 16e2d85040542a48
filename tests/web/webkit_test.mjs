// SPDX-License-Identifier: MIT
// The site played in WebKit, the engine of Safari and of every iPhone and iPad browser:
// WebKitGTK's MiniBrowser on the display given (DISPLAY), driven through WebDriver
// (webdriver.mjs), its sound played to the run's own sound server (sound_sink.mjs). The
// title as the native game draws it, the menu by keys and by a click, the sound running
// after a key and heard at the server's output, the options screen, a game with a catch, a
// new record and a setting kept over a plain reload; then a page whose AudioContext is held
// suspended, played through missed bombs to game over; no errors on either page.
// Usage: node webkit_test.mjs SITE_DIR DATA_DIR NATIVE_TITLE_PNG WORK_DIR
import path from "node:path";
import * as site from "./site.mjs";
import * as page_tests from "./game_page.mjs";
import { png_size } from "./game_page.mjs";
import * as webdriver from "./webdriver.mjs";

const [site_dir, data, native_title, work] = process.argv.slice(2);
const { check, failed_by, finish } = page_tests.checks();

const served = await site.serve(site_dir, [webdriver.record_page]);
const silent = await site.serve(site_dir, [webdriver.record_page, site.never_sound]);
// Without WebKitGTK's compositing mode: on a machine without a GPU it composites through
// Mesa's software GL, where its web process now and then stops at an assertion of its own
// (webdriver.visit), and every change of the canvas costs the page far more.
const browser = await webdriver.launch({
  env: { ...process.env, WEBKIT_DISABLE_COMPOSITING_MODE: "1" } });
const { page } = browser;
const { img, shows, check_title_and_arrows, check_sound_heard, check_silent_game_over,
        title_entry, click_at, on_title, on_game, on_name_entry, on_options, end_from_title,
        catch_bomb } =
  page_tests.game_page(page, data, path.join(work, "webkit-shot.png"));

let status = 0;
try {
  await page.goto(served.url);
  await check_title_and_arrows(check, native_title, 60);
  await check_sound_heard(check);

  // The record within reach, so that one catch takes it.
  await page.evaluate(() => new Promise((resolve) => {
    FS.writeFile("/settings/.pyrrhex", "highscore=1\n");
    FS.syncfs(false, resolve);
  }));
  await page.reload();
  await site.until(on_title, 60, "the title after a reload");

  // The options screen by a click; a click there makes player two's buckets thin.
  const options = title_entry(3);
  await click_at(options.x, options.y);
  await site.until(on_options, 10, "the options screen").catch(() => {});
  check("a click on Options opens the options screen", await on_options());
  const normal = path.join(img, "options/normal-off.png");
  const hard = path.join(img, "options/hard.png");
  await click_at(640 - png_size(normal)[0] + 3, 203);
  const thin = () => shows(hard, 640 - png_size(hard)[0], 198);
  await site.until(thin, 10, "player two hard").catch(() => {});
  check("a click there chooses Hard for player two", await thin());
  await page.keyboard.press("Escape");
  await site.until(on_title, 10, "the title").catch(() => {});
  check("Escape there returns to the title", await on_title());

  await page.keyboard.press("Enter");
  await site.until(on_game, 10, "a game").catch(() => {});
  check("Enter starts a one-player game", await on_game());
  // The score box drawn before it is watched, so that only a catch changes it.
  await site.sleep(1000);
  check("a bomb is caught and the score shown changes", await catch_bomb(90));
  await page.keyboard.press("Escape");
  await site.until(on_name_entry, 30, "the name entry").catch(() => {});
  check("leaving the game with the record asks for the name", await on_name_entry());
  await page.keyboard.type("KIT");
  await page.keyboard.press("Enter");
  await site.until(on_title, 30, "the title").catch(() => {});
  check("the name taken, the title again", await on_title());

  // A plain reload, with no end from the title before it.
  await site.sleep(1000);
  await page.reload();
  page.console_text = "";
  await site.until(on_title, 60, "the title after a plain reload");
  const kept = await page.evaluate(() => FS.readFile("/settings/.pyrrhex", { encoding: "utf8" }));
  const score = Number((kept.match(/^highscore=(\d+)$/m) || [])[1]);
  check("a record signed and a setting changed survive a plain reload",
        /^highscorer=KIT$/m.test(kept) && score >= 1 && /^diff2=hard$/m.test(kept),
        (kept.match(/^(highscorer?|diff2)=.*$/gm) || []).join(", "));
  await page.collect();
  check("the game read it without a warning", !page.console_text.includes("options file"));
  await end_from_title();

  // On a page whose sound never starts: every missed bomb's explosion ends.
  await page.goto(silent.url);
  await site.until(on_title, 60, "the silent page's title");
  await check_silent_game_over(check, "on a page whose sound never plays, Enter starts a game");
} catch (error) {
  failed_by(error);
  status = 1;
} finally {
  await browser.close();
  status = finish(page.errors) || status;
  served.server.close();
  silent.server.close();
}
process.exit(status);
