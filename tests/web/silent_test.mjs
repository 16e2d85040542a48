// SPDX-License-Identifier: MIT
// The site in headless chromium on a page whose sound never plays, as in a browser set to
// block sound or on a machine without a sound device: its AudioContext stays suspended
// whatever the player presses. Every missed bomb's explosion still ends, so a game goes on
// to game over and back to the title; the high-score screen sprays its texts and its face
// rises. Then on a page without Web Audio at all: the game plays without sound, as with
// sound turned off.
// Usage: node silent_test.mjs SITE_DIR DATA_DIR WORK_DIR
import path from "node:path";
import * as site from "./site.mjs";
import * as page_tests from "./game_page.mjs";

const [site_dir, data, work] = process.argv.slice(2);
const { check, failed_by, finish } = page_tests.checks();

// Before the page's own scripts: a browser without Web Audio.
function no_web_audio() {
  delete window.AudioContext;
  delete window.webkitAudioContext;
}

const { server, url } = await site.serve(site_dir);
const browser = await site.launch();
const page = await browser.newPage();
await page.setViewport({ width: 800, height: 640 });
await page.evaluateOnNewDocument(site.never_sound);
const page_errors = [];
page.on("pageerror", (error) => page_errors.push(error.message));

const { img, shows, title_entry, click_at, on_title, check_silent_game_over, end_from_title } =
  page_tests.game_page(page, data, path.join(work, "silent-shot.png"));

let status = 0;
try {
  await page.goto(url);
  await site.until(on_title, 30, "the title");
  await check_silent_game_over(check, "Enter starts a game");

  // The high-score screen, at its own pace: no key hurries the spraying.
  const entry = title_entry(4);
  await click_at(entry.x, entry.y);
  const face = path.join(img, "game/bomber/bomber-happy.png");
  const risen = await site.until(() => shows(face, 500, 67), 150, "the face").catch(() => false);
  check("the high-score screen sprays its texts and the bomber's face rises", risen);
  await page.keyboard.press("Escape");
  await site.until(on_title, 20, "the title").catch(() => {});
  check("Escape returns to the title", await on_title());
  await end_from_title();

  // Without Web Audio: a game starts, a wave falls and the page still answers.
  const quiet = await browser.newPage();
  await quiet.setViewport({ width: 800, height: 640 });
  await quiet.evaluateOnNewDocument(no_web_audio);
  quiet.on("pageerror", (error) => page_errors.push(error.message));
  const without = page_tests.game_page(quiet, data, path.join(work, "no-audio-shot.png"));
  await quiet.goto(url);
  await site.until(without.on_title, 30, "the title without Web Audio");
  await quiet.keyboard.press("Enter");
  await site.until(without.on_game, 10, "a game").catch(() => {});
  check("without Web Audio, Enter starts a game", await without.on_game());
  await quiet.keyboard.press(" "); // Space
  await site.sleep(2000);
  const answer = await Promise.race([quiet.evaluate(() => "answered"), site.sleep(10000)]);
  check("the page answers while the wave falls", answer === "answered");
  await quiet.keyboard.press("Escape");
  await site.until(without.on_title, 20, "the title").catch(() => {});
  check("Escape returns to the title", await without.on_title());
  await without.end_from_title();
} catch (error) {
  failed_by(error);
  status = 1;
} finally {
  status = finish(page_errors) || status;
  await browser.close();
  server.close();
}
process.exit(status);
