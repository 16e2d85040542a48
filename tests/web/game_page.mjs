// SPDX-License-Identifier: MIT
// What the site's tests ask of the game on a page, in any browser: which screen the canvas
// shows (the generator's pictures laid over a shot of it), where the title's entries are,
// where a point of the game is on the page, whether its sound runs and whether the page says
// the game has ended.
import fs from "node:fs";
import path from "node:path";
import * as site from "./site.mjs";
import * as sink from "./sound_sink.mjs";

// A picture's width and height, from its PNG header.
export function png_size(file) {
  const header = fs.readFileSync(file).subarray(16, 24);
  return [header.readUInt32BE(0), header.readUInt32BE(4)];
}

// The title entries, as the menu lays them out: centred, stacked from the box's top.
export const entries = ["one-player", "two-players", "two-player-vs", "options", "highscore", "exit"];

// The looks of the game on page, from the pictures in data_dir/images; shots go to shot_file.
export function game_page(page, data_dir, shot_file) {
  const img = path.join(data_dir, "images");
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
  async function centred(picture) {
    const [w, h] = png_size(picture);
    return shows(picture, (640 - w) >> 1, (480 - h) >> 1);
  }
  function title_entry(n) {
    const heights = entries.map((e) => png_size(path.join(img, `title/${e}.png`))[1]);
    let top = ((640 - heights.reduce((a, b) => a + b)) >> 1) + 2;
    for (let e = 0; e < n; ++e) top += heights[e];
    return { x: 320, y: top + (heights[n] >> 1) };
  }
  // The title with entry n highlighted and every other one not.
  async function highlighted(n) {
    for (let e = 0; e < entries.length; ++e) {
      const picture = path.join(img, `title/${entries[e]}${e === n ? "" : "-off"}.png`);
      const [w, h] = png_size(picture);
      if (!(await shows(picture, (640 - w) >> 1, title_entry(e).y - (h >> 1), e === 0)))
        return false;
    }
    return true;
  }
  // A visit's first checks: the title as the native game shows it (given as a shot of it),
  // then the highlight moved down and back by the arrow keys.
  async function check_title_and_arrows(check, native_title, seconds) {
    let differing = -1;
    await site.until(async () => {
      await shot();
      differing = site.pixels_differing(shot_file, native_title);
      return differing === 0;
    }, seconds, "the native title").catch(() => {});
    check("the title equals the native game's title (no pixel off by more than 4 %)",
          differing === 0, `${differing} pixels differ`);

    await page.keyboard.press("ArrowDown");
    await site.until(() => highlighted(1), 10, "entry 1").catch(() => {});
    check("Down moves the highlight to the second entry", await highlighted(1));
    await page.keyboard.press("ArrowUp");
    await site.until(() => highlighted(0), 10, "entry 0").catch(() => {});
    check("Up moves it back to the first", await highlighted(0));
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
  // Follows the bombs with the mouse until the score box changes (a catch), firing whenever
  // no bomb is in sight, for at most seconds; each step, also calls each(). True on a catch.
  async function catch_bomb(seconds, each = async () => {}) {
    const score_crop = "192x32+416+2";
    await shot();
    const before = shot_file.replace(/\.png$/, "-score-before.png");
    fs.copyFileSync(shot_file, before);
    for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
      const bx = await lowest_bomb_x();
      if (bx === null) {
        await page.keyboard.press(" "); // Space
      } else {
        const p = await on_page(bx, 300);
        await page.mouse.move(p.x, p.y);
      }
      await each();
      await shot();
      // A missed bomb's white flash changes the box for 50 ms; a catch changes it for good.
      if (site.pixels_differing(shot_file, before, score_crop) > 0) {
        await site.sleep(300);
        await shot();
        if (site.pixels_differing(shot_file, before, score_crop) > 0) return true;
      }
      await site.sleep(30);
    }
    return false;
  }
  const on_title = () => shows(path.join(img, "title/title.png"), 0, 0);
  const on_game = () => shows_part(path.join(img, "game/background.png"), 40, 140, 120, 60);
  // The page's AudioContext's state, and how far its clock moved over half a second.
  async function sound_state() {
    const at = () => page.evaluate(() => {
      const c = typeof SDL !== "undefined" && SDL.audioContext;
      return c ? { state: c.state, time: c.currentTime } : { state: "none", time: 0 };
    });
    const before = await at();
    await site.sleep(500);
    const after = await at();
    return { state: after.state, moved: after.time - before.time };
  }
  // After a key, on a page whose sound plays to the run's own sound server: the page's
  // sound runs, its clock moving, and the title music reaches the server's output.
  async function check_sound_heard(check) {
    const sound = await site.until(async () => {
      const s = await sound_state();
      return s.state === "running" && s.moved > 0.2 && s;
    }, 10, "the sound running").catch(() => sound_state());
    check("after a key the page's sound runs, its clock moving", sound.state === "running" &&
          sound.moved > 0.2, `${sound.state}, ${sound.moved.toFixed(3)} s in 0.5 s`);
    const music = await sink.peak_over(1500);
    check("the title music reaches the sound server's output", music > 0.01,
          `peak ${music.toFixed(3)}`);
  }
  // From the title of a page whose sound never plays (site.never_sound): Enter starts a game
  // (started: that check's words), the page's sound stays suspended, and the game, every
  // bomb missed, goes on to game over; Escape there returns to the title.
  async function check_silent_game_over(check, started) {
    await page.keyboard.press("Enter");
    await site.until(on_game, 10, "a game").catch(() => {});
    check(started, await on_game());
    const state = await page.evaluate(() => SDL.audioContext && SDL.audioContext.state);
    check("the page's sound is open and stays suspended after the key", state === "suspended",
          String(state));
    // Away from the bomber's middle, firing each wave, until every bucket is lost.
    await page.keyboard.down("ArrowLeft");
    await site.sleep(1000);
    await page.keyboard.up("ArrowLeft");
    const game_over = path.join(img, "game/game-over.png");
    const over = await site.until(async () => {
      if (await centred(game_over)) return true;
      await page.keyboard.press(" "); // Space
      await site.sleep(500);
      return false;
    }, 150, "game over").catch(() => false);
    check("every missed bomb's explosion ends and the game goes on to game over", over);
    await page.keyboard.press("Escape");
    await site.until(on_title, 20, "the title").catch(() => {});
    check("Escape there returns to the title", await on_title());
  }
  const ended = () =>
    page.evaluate(() => document.getElementById("ended").style.display === "flex");
  return {
    img, shot, shows, shows_part, centred, title_entry, highlighted, check_title_and_arrows,
    on_page, click_at, ended,
    lowest_bomb_x, catch_bomb,
    on_title, on_game, check_sound_heard, check_silent_game_over,
    on_name_entry: () => shows(path.join(img, "highscore/highscore.png"), 0, 0),
    on_options: async () => {
      const picture = path.join(img, "options/options.png");
      return shows(picture, (640 - png_size(picture)[0]) >> 1, 0);
    },
    // Escape on the title, and the page's word that the game has ended.
    end_from_title: async () => {
      await page.keyboard.press("Escape");
      await site.until(ended, 20, "the page to say the game has ended");
    },
  };
}

// A list of checks printed as they come; the first that fails stops the test.
export function checks() {
  const results = [];
  return {
    results,
    check(what, ok, detail = "") {
      results.push({ what, ok });
      console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ` (${detail})` : ""}`);
      if (!ok) throw new Error(what);
    },
    // After the last check: the failure that stopped it, when it was no check.
    failed_by(error) {
      if (!results.length || results[results.length - 1].ok) console.log(`FAIL ${error.message}`);
    },
    // Records whether the page reported no errors; prints the tally and returns the status.
    finish(page_errors) {
      const ok = page_errors.length === 0;
      results.push({ what: "no page errors", ok });
      console.log(`${ok ? "ok  " : "FAIL"} no page errors${ok ? "" : ": " + page_errors.join("; ")}`);
      const passed = results.filter((r) => r.ok).length;
      console.log(`${passed} passed, ${results.length - passed} failed`);
      return passed === results.length ? 0 : 1;
    },
  };
}
