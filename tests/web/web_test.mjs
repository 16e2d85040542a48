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

const [site_dir, data, native_title, work] = process.argv.slice(2);
const img = path.join(data, "images");
const shot_file = path.join(work, "web-shot.png");

const results = [];
function check(what, ok, detail = "") {
  results.push({ what, ok });
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
  if (!ok) throw new Error(what);
}

// A picture's width and height, from its PNG header.
function png_size(file) {
  const header = fs.readFileSync(file).subarray(16, 24);
  return [header.readUInt32BE(0), header.readUInt32BE(4)];
}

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

async function shot() {
  await site.canvas_shot(page, shot_file);
  return shot_file;
}
// The canvas shows the picture at (x, y), its white left out, but for a 4 % tolerance.
async function shows(picture, x, y, fresh = true) {
  if (fresh) await shot();
  const [w, h] = png_size(picture);
  return site.laid_over_differs(shot_file, picture, x, y, w, h) === 0;
}
// The canvas shows that rectangle of a full-screen picture.
async function shows_part(picture, x, y, w, h) {
  await shot();
  return site.laid_over_differs(shot_file, `${picture}[${w}x${h}+${x}+${y}]`, x, y, w, h) === 0;
}
const on_title = () => shows(path.join(img, "title/title.png"), 0, 0);
const on_game = () => shows_part(path.join(img, "game/background.png"), 40, 140, 120, 60);
const on_name_entry = () => shows(path.join(img, "highscore/highscore.png"), 0, 0);
async function centred(picture) {
  const [w, h] = png_size(picture);
  return shows(picture, (640 - w) >> 1, (480 - h) >> 1);
}
async function on_options() {
  const picture = path.join(img, "options/options.png");
  return shows(picture, (640 - png_size(picture)[0]) >> 1, 0);
}

// The title entries, as the menu lays them out: centred, stacked from the box's top.
const entries = ["one-player", "two-players", "two-player-vs", "options", "highscore", "exit"];
function title_entry(n) {
  const heights = entries.map((e) => png_size(path.join(img, `title/${e}.png`))[1]);
  let top = ((640 - heights.reduce((a, b) => a + b)) >> 1) + 2;
  for (let e = 0; e < n; ++e) top += heights[e];
  return { x: 320, y: top + (heights[n] >> 1) };
}
async function highlighted(n) {
  for (let e = 0; e < entries.length; ++e) {
    const picture = path.join(img, `title/${entries[e]}${e === n ? "" : "-off"}.png`);
    const [w, h] = png_size(picture);
    if (!(await shows(picture, (640 - w) >> 1, title_entry(e).y - (h >> 1), e === 0)))
      return false;
  }
  return true;
}

// Where a point of the game's 640x480 is on the page, the canvas being scaled to fit.
async function on_page(x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (x + 0.5) * r.width / 640, y: r.top + (y + 0.5) * r.height / 480 };
}
async function click_at(x, y) {
  const p = await on_page(x, y);
  await page.mouse.click(p.x, p.y);
}

// The loudest sample the page sent to its speakers over the next ms milliseconds.
async function loudness_over(ms) {
  let peak = 0;
  for (const end = Date.now() + ms; Date.now() < end; await site.sleep(40))
    peak = Math.max(peak, await page.evaluate(() => window.loudness()));
  return peak;
}

// The centre of the lowest bomb on the lawn (its dark grey iron, which the lawn never
// shows), or null when no bomb falls.
function lowest_bomb_x() {
  return page.evaluate(() => {
    const c = document.getElementById("canvas").getContext("2d");
    const d = c.getImageData(32, 140, 576, 200).data;
    let low = -1;
    const found = [];
    for (let y = 0; y < 200; y += 4)
      for (let x = 0; x < 576; x += 4) {
        const i = (y * 576 + x) * 4;
        const m = Math.max(d[i], d[i + 1], d[i + 2]);
        if (m < 72 && Math.abs(d[i] - d[i + 1]) < 12) {
          found.push([x, y]);
          low = Math.max(low, y);
        }
      }
    if (low < 0) return null;
    const near = found.filter(([, y]) => y > low - 32);
    return 32 + near.reduce((s, [x]) => s + x, 0) / near.length;
  });
}
const score_crop = "192x32+416+2";
// Follows the bombs with the mouse until the score box changes (a catch), firing whenever
// no bomb is in sight; the loudest sound heard meanwhile is returned.
async function catch_a_bomb(seconds) {
  await shot();
  const before = path.join(work, "score-before.png");
  fs.copyFileSync(shot_file, before);
  let peak = 0;
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    const bx = await lowest_bomb_x();
    if (bx === null) {
      await page.keyboard.press("Space");
    } else {
      const p = await on_page(bx, 300);
      await page.mouse.move(p.x, p.y);
    }
    peak = Math.max(peak, await page.evaluate(() => window.loudness()));
    await shot();
    // A missed bomb's white flash changes the box for 50 ms; a catch changes it for good.
    if (site.pixels_differing(shot_file, before, score_crop) > 0) {
      await site.sleep(300);
      await shot();
      if (site.pixels_differing(shot_file, before, score_crop) > 0) return { caught: true, peak };
    }
    await site.sleep(30);
  }
  return { caught: false, peak };
}

const ended = () => page.evaluate(() => document.getElementById("ended").style.display === "flex");
async function end_from_title() {
  await page.keyboard.press("Escape");
  await site.until(ended, 20, "the page to say the game has ended");
}

let status = 0;
try {
  await page.goto(url);
  let differing = -1;
  await site.until(async () => {
    await shot();
    differing = site.pixels_differing(shot_file, native_title);
    return differing === 0;
  }, 30, "the native title").catch(() => {});
  check("the title equals the native game's title (no pixel off by more than 4 %)",
        differing === 0, `${differing} pixels differ`);

  await page.keyboard.press("ArrowDown");
  await site.until(() => highlighted(1), 10, "entry 1").catch(() => {});
  check("Down moves the highlight to the second entry", await highlighted(1));
  await page.keyboard.press("ArrowUp");
  await site.until(() => highlighted(0), 10, "entry 0").catch(() => {});
  check("Up moves it back to the first", await highlighted(0));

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
} catch (error) {
  if (!results.length || results[results.length - 1].ok) console.log(`FAIL ${error.message}`);
  status = 1;
} finally {
  check_errors();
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

function check_errors() {
  const ok = page_errors.length === 0;
  results.push({ what: "no page errors", ok });
  console.log(`${ok ? "ok  " : "FAIL"} no page errors${ok ? "" : ": " + page_errors.join("; ")}`);
  if (!ok) status = 1;
}

const passed = results.filter((r) => r.ok).length;
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(status || (passed === results.length ? 0 : 1));
