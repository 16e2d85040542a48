// SPDX-License-Identifier: MIT
// The site played in headless chromium, served from 127.0.0.1: the title as the native
// game draws it, the menu by keys and by a click, a game with its buckets, a catch and the
// pause, music and effects heard, the end from the title, the options file with a new high
// score kept over a reload, and a record and a setting kept over a plain reload, stored as
// they changed; no errors on the page.
// Usage: node web_test.mjs SITE_DIR DATA_DIR NATIVE_TITLE_PNG WORK_DIR
import fs from "node:fs";
import path from "node:path";
import * as site from "./site.mjs";
import * as page_tests from "./game_page.mjs";
import { png_size } from "./game_page.mjs";

const [site_dir, data, native_title, work] = process.argv.slice(2);
const shot_file = path.join(work, "web-shot.png");

const { check, failed_by, finish } = page_tests.checks();

const { server, url } = await site.serve(site_dir);
const browser = await site.launch();
const page = await browser.newPage();
await page.setViewport({ width: 800, height: 640 });
await page.evaluateOnNewDocument(site.tap_sound);
await page.evaluateOnNewDocument(site.fake_pad);
const page_errors = [];
page.on("pageerror", (error) => page_errors.push(error.message));
let console_text = "";
page.on("console", (message) => { console_text += message.text() + "\n"; });
// Every warning of two stores at once, over the whole run.
const overlapping_stores = [];
page.on("console", (message) => {
  if (message.text().includes("FS.syncfs operations in flight")) overlapping_stores.push(message.text());
});

const { img, shot, shows, centred, title_entry, highlighted, check_title_and_arrows, click_at,
        ended, on_title, on_game, on_name_entry, on_options, end_from_title, lowest_bomb_x,
        catch_bomb } =
  page_tests.game_page(page, data, shot_file);

// The loudest sample the page sent to its speakers over the next ms milliseconds.
async function loudness_over(ms) {
  let peak = 0;
  for (const end = Date.now() + ms; Date.now() < end; await site.sleep(40))
    peak = Math.max(peak, await page.evaluate(() => window.loudness()));
  return peak;
}

// Follows the bombs until a catch, as the page's catch_a_bomb does, and tells the loudest
// sound heard meanwhile.
async function catch_a_bomb(seconds) {
  let peak = 0;
  const caught = await catch_bomb(seconds, async () => {
    peak = Math.max(peak, await page.evaluate(() => window.loudness()));
  });
  return { caught, peak };
}

let status = 0;
try {
  await page.goto(url);
  await check_title_and_arrows(check, native_title, 30);

  // A pad the browser shows only now, as it does once a button was pressed on the page.
  // The game reads a pad's state as it polls, so a button is held until its press is seen.
  const pad_press = async (button, seen) => {
    await page.evaluate((b) => window.pad_button(b, true), button);
    await site.until(seen, 10, `button ${button}`).catch(() => {});
    await page.evaluate((b) => window.pad_button(b, false), button);
    await site.sleep(200);
  };
  await page.evaluate(() => window.connect_pad());
  // The game has opened it once it has taken the page's word of it.
  await site.until(() => page.evaluate(() => Module.padShown === false), 10, "the pad opened")
    .catch(() => {});
  await pad_press(13, () => highlighted(1));
  check("a gamepad shown after start-up moves the highlight down with its d-pad", await highlighted(1));
  await pad_press(12, () => highlighted(0));
  check("and up again", await highlighted(0));

  await site.sleep(800);
  const music = await loudness_over(1500);
  check("the title music is heard once a key was pressed", music > 0.01, `peak ${music.toFixed(3)}`);

  await page.click("#fullscreen");
  const fullscreen = await site.until(() => page.evaluate(() => {
    const stage = document.fullscreenElement;
    if (!stage) return null;
    const c = document.getElementById("canvas").getBoundingClientRect();
    return { id: stage.id, w: c.width, h: c.height, sw: stage.clientWidth, sh: stage.clientHeight };
  }), 10, "fullscreen").catch(() => null);
  check("the fullscreen button shows the game alone, as large as the screen allows at 4:3",
        fullscreen !== null && fullscreen.id === "stage" && Math.abs(fullscreen.w / fullscreen.h - 4 / 3) < 0.01 &&
          (Math.abs(fullscreen.w - fullscreen.sw) <= 1 || Math.abs(fullscreen.h - fullscreen.sh) <= 1),
        fullscreen ? `${fullscreen.w}x${fullscreen.h} in ${fullscreen.sw}x${fullscreen.sh}` : "none");
  await page.evaluate(() => document.exitFullscreen());
  await site.until(() => page.evaluate(() => !document.fullscreenElement), 10, "the window again");

  const options = title_entry(3);
  await click_at(options.x, options.y);
  await site.until(on_options, 10, "the options screen").catch(() => {});
  check("a click on Options opens the options screen", await on_options());
  await page.keyboard.press("Escape");
  await site.until(on_title, 10, "the title").catch(() => {});
  check("Escape there returns to the title", await on_title());

  await page.keyboard.press("Enter");
  await site.until(on_game, 10, "a game").catch(() => {});
  check("Enter starts a one-player game", await on_game());

  await shot();
  const buckets = path.join(work, "buckets.png");
  fs.copyFileSync(shot_file, buckets);
  await page.keyboard.down("ArrowLeft");
  await site.sleep(400);
  await page.keyboard.up("ArrowLeft");
  await site.sleep(200);
  await shot();
  const moved = site.pixels_differing(shot_file, buckets, "640x96+0+352");
  check("the left arrow moves the buckets", moved > 0, `${moved} pixels changed`);
  fs.copyFileSync(shot_file, buckets);
  await page.keyboard.down("ArrowRight");
  await site.sleep(400);
  await page.keyboard.up("ArrowRight");
  await site.sleep(200);
  await shot();
  const back = site.pixels_differing(shot_file, buckets, "640x96+0+352");
  check("the right arrow moves them back", back > 0, `${back} pixels changed`);

  const paused_picture = path.join(img, "game/paused.png");
  await page.keyboard.press("p");
  await site.until(() => centred(paused_picture), 10, "the pause").catch(() => {});
  check("P pauses the game", await centred(paused_picture));
  await page.keyboard.press("p");
  await site.until(async () => !(await centred(paused_picture)), 10, "the end of the pause")
    .catch(() => {});
  check("P again goes on", !(await centred(paused_picture)));

  // No wave has started yet: the pad's right trigger starts one, as on the desktop.
  await pad_press(7, async () => (await lowest_bomb_x()) !== null);
  check("the gamepad's right trigger fires: bombs fall", (await lowest_bomb_x()) !== null);

  const first = await catch_a_bomb(60);
  check("a bomb is caught and the score shown changes", first.caught);

  await page.keyboard.press("Escape");
  await site.until(on_title, 20, "the title").catch(() => {});
  check("Escape leaves the game for the title", await on_title());
  await end_from_title();
  check("Escape on the title ends the game and the page says so", await ended());

  // The next visit's options: the high score within reach, the music silent, so that
  // what is heard in a game is the effects alone.
  await page.evaluate(() => new Promise((resolve) => {
    FS.writeFile("/settings/.pyrrhex", "highscore=1\nmusic=0\n");
    FS.syncfs(false, resolve);
  }));
  console_text = "";
  await page.reload();
  await site.until(on_title, 30, "the title after a reload");
  await page.keyboard.press("Enter");
  await site.until(on_game, 10, "a game");
  const second = await catch_a_bomb(60);
  check("with the music at 0 the effects are heard in a game", second.peak > 0.01,
        `peak ${second.peak.toFixed(3)}`);
  check("a second catch takes the high score", second.caught);
  await page.keyboard.press("Escape");
  await site.until(on_name_entry, 20, "the name entry").catch(() => {});
  check("leaving the game with the high score asks for the name", await on_name_entry());
  await page.keyboard.type("WEB");
  await page.keyboard.press("Enter");
  await site.until(on_title, 30, "the title");
  await end_from_title();

  console_text = "";
  await page.reload();
  await site.until(on_title, 30, "the title after the second reload");
  const kept = await page.evaluate(() => FS.readFile("/settings/.pyrrhex", { encoding: "utf8" }));
  const score = Number((kept.match(/^highscore=(\d+)$/m) || [])[1]);
  check("the options file survives a reload with the new high score and its holder",
        /^highscorer=WEB$/m.test(kept) && score >= 1 && score !== 500 && /^music=0$/m.test(kept),
        `highscore=${score}`);
  check("the game read it without a warning", !console_text.includes("options file"));

  await stored_as_they_change();
  check("a visit that signs a record and changes a setting stores one at a time (no warning of two in flight)",
        overlapping_stores.length === 0, overlapping_stores.join("; "));
} catch (error) {
  failed_by(error);
  status = 1;
} finally {
  status = finish(page_errors) || status;
  await browser.close();
  server.close();
}

// A record signed and a setting changed are stored as they change: both survive a plain
// reload, with no end from the title before it; and what the store lacks is stored when
// the page is hidden.
async function stored_as_they_change() {
  await page.evaluate(() => new Promise((resolve) => {
    FS.writeFile("/settings/.pyrrhex", "highscore=1\nmusic=0\n");
    FS.syncfs(false, resolve);
  }));
  await page.reload();
  await site.until(on_title, 30, "the title after a reload");
  await page.keyboard.press("Enter");
  await site.until(on_game, 10, "a game");
  // The score box drawn before it is watched, so that only a catch changes it.
  await site.sleep(1000);
  check("a catch takes the high score once more", (await catch_a_bomb(60)).caught);
  await page.keyboard.press("Escape");
  await site.until(on_name_entry, 20, "the name entry");
  await page.keyboard.type("TAB");
  await page.keyboard.press("Enter");
  await site.until(on_title, 30, "the title after the name entry");
  const options = title_entry(3);
  await click_at(options.x, options.y);
  await site.until(on_options, 10, "the options screen");
  // Player two's buckets go thin.
  const normal = path.join(img, "options/normal-off.png");
  const hard = path.join(img, "options/hard.png");
  await click_at(640 - png_size(normal)[0] + 3, 203);
  await site.until(() => shows(hard, 640 - png_size(hard)[0], 198), 10, "player two hard");
  await page.keyboard.press("Escape");
  await site.until(on_title, 10, "the title after the options screen");
  // A file the store lacks is stored when the page is hidden.
  await page.evaluate(() => {
    FS.writeFile("/settings/unstored", "kept");
    window.dispatchEvent(new Event("pagehide"));
  });
  await site.sleep(1000);
  console_text = "";
  await page.reload();
  await site.until(on_title, 30, "the title after a plain reload");
  check("what the store lacked is stored when the page is hidden",
        await page.evaluate(() => FS.analyzePath("/settings/unstored").exists));
  const kept = await page.evaluate(() => FS.readFile("/settings/.pyrrhex", { encoding: "utf8" }));
  check("a record signed and a setting changed survive a plain reload",
        /^highscorer=TAB$/m.test(kept) && /^diff2=hard$/m.test(kept),
        (kept.match(/^(highscorer?|diff2)=.*$/gm) || []).join(", "));
  check("the game read it without a warning", !console_text.includes("options file"));
}

process.exit(status);
