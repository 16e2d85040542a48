// SPDX-License-Identifier: MIT
// What the site costs a browser beside what it must: headless chromium, one browser for
// each measure, the CPU time of every process of that browser over 30 s of
//   - play: a game started by Enter (which also starts the sound), a wave fired and fired
//     again every 3 s after a miss, nobody catching, as the desktop's measure plays;
//   - the idle title, its music playing (the sound started by a click beside the canvas),
//     and before any key or click, its sound not started;
//   - the bare program (bench/bare_canvas.c: a 640x480 canvas filled and presented every
//     45 ms, the site's flags, its canvas scaled as the site's) and an empty page.
// Then the game's and the title's CPU against the bare program's (goals: 1.0 and 0.5), the
// game's frame period during play (goal 45 ms within 2 %) and the latency of an effect (goal
// under 150 ms): the output pulls the mixer in requests of a fixed size, so an effect waits
// at most the longest gap between two requests to be mixed, then one request's length and
// the output's base latency to reach the output; the browser's estimate of the device's own
// latency after that (outputLatency) is printed beside.
// Usage: node web_cpu.mjs SITE_DIR BENCH_SITE_DIR
import fs from "node:fs";
import * as site from "./site.mjs";

const [site_dir, bench_dir] = process.argv.slice(2);
const seconds = 30;
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// The CPU time every process of the browser has used so far, in milliseconds.
function browser_cpu_ms(browser) {
  const tick = 1000 / 100; // USER_HZ
  let total = 0;
  const pids = [String(browser.process().pid)];
  for (let i = 0; i < pids.length; ++i) {
    try {
      const stat = fs.readFileSync(`/proc/${pids[i]}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      total += (Number(fields[11]) + Number(fields[12])) * tick;
      for (const t of fs.readdirSync(`/proc/${pids[i]}/task`)) {
        const children = fs.readFileSync(`/proc/${pids[i]}/task/${t}/children`, "utf8");
        pids.push(...children.split(" ").filter(Boolean));
      }
    } catch { /* a process that has ended */ }
  }
  return total;
}

// Opens url in a browser of its own, lets ready(page) settle it, then measures the CPU of
// the browser's processes while during(page) runs for the measure's 30 s. Returns the CPU
// in ms and what after(page) tells.
async function measure(url, { ready = async () => {}, during = async () => {},
                              after = async () => null } = {}) {
  const browser = await site.launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 640 });
    await page.goto(url);
    await ready(page);
    const cpu0 = browser_cpu_ms(browser);
    const t0 = Date.now();
    for (let step = 0; Date.now() - t0 < seconds * 1000; ++step) {
      await during(page, step);
      await site.sleep(Math.min(3000, t0 + seconds * 1000 - Date.now()));
    }
    const cpu = (browser_cpu_ms(browser) - cpu0) * seconds * 1000 / (Date.now() - t0);
    return { cpu, seen: await after(page) };
  } finally {
    await browser.close();
  }
}

// The game loaded and its title up.
async function game_loaded(page) {
  await site.until(() => page.evaluate(() => typeof _emscripten_sleep === "function"), 30,
                   "the game");
  await site.sleep(3000);
}
// The same, with every wait the game starts (not its waking) noted, and every request of
// the sound output.
async function game_ready(page) {
  await game_loaded(page);
  await page.evaluate(() => {
    window.__sleeps = [];
    const sleep = window._emscripten_sleep;
    window._emscripten_sleep = function (ms) {
      if (Asyncify.state === Asyncify.State.Normal) window.__sleeps.push([performance.now(), ms]);
      return sleep(ms);
    };
    window.__requests = [];
    const output = Module.soundOutput;
    const pull = output.onaudioprocess;
    output.onaudioprocess = function (event) {
      window.__requests.push(performance.now());
      return pull.call(this, event);
    };
  });
}
// A frame of the game waits once, through a wait of 0 that lets the page present first.
async function frames_and_sound(page) {
  return page.evaluate(() => {
    const starts = window.__sleeps.filter(([, ms]) => ms === 0).map(([t]) => t);
    const r = window.__requests;
    const c = SDL.audioContext;
    return { periods: starts.slice(1).map((t, i) => t - starts[i]),
             gaps: r.slice(1).map((t, i) => t - r[i]),
             request_ms: Module.soundOutput.bufferSize / c.sampleRate * 1000,
             base_ms: (c.baseLatency || 0) * 1000, output_ms: (c.outputLatency || 0) * 1000 };
  });
}

const site_server = await site.serve(site_dir);
const bench_server = await site.serve(bench_dir);
const play = await measure(site_server.url, {
  ready: async (page) => {
    await game_ready(page);
    await page.keyboard.press("Enter");
    await site.sleep(1000);
    await page.evaluate(() => { window.__sleeps = []; window.__requests = []; });
  },
  during: (page) => page.keyboard.press(" "), // Space
  after: frames_and_sound,
});
// The title with its music playing, the sound started by a click beside the canvas, which
// the game never sees; and the title before any key or click, its sound not started.
const title = await measure(site_server.url, {
  ready: async (page) => {
    await game_loaded(page);
    await page.mouse.click(4, 636);
    await site.sleep(1000);
  },
  after: (page) => page.evaluate(() => SDL.audioContext && SDL.audioContext.state),
});
const silent_title = await measure(site_server.url, { ready: game_loaded });
const bare = await measure(bench_server.url + "bare.html", {
  ready: () => site.sleep(3000),
});
const empty = await measure(bench_server.url + "empty.html", {
  ready: () => site.sleep(1000),
});
site_server.server.close();
bench_server.server.close();

const s = (ms) => `${(ms / 1000).toFixed(2)} s`;
console.log(`CPU of ${seconds} s in the browser's processes: play ${s(play.cpu)}, idle title ` +
            `${s(title.cpu)} (its sound ${title.seen}; ${s(silent_title.cpu)} before any key, ` +
            `its sound not started), bare program ${s(bare.cpu)}, empty page ${s(empty.cpu)}`);
console.log(`play / bare program ${(play.cpu / bare.cpu).toFixed(2)} (goal at most 1.0); ` +
            `idle title / bare program ${(title.cpu / bare.cpu).toFixed(2)}, before any key ` +
            `${(silent_title.cpu / bare.cpu).toFixed(2)} (goal at most 0.5)`);
const { periods, gaps, request_ms, base_ms, output_ms } = play.seen;
const m = median(periods);
const longest = Math.max(...gaps);
console.log(`play: frame period median ${m.toFixed(1)} ms over ${periods.length} frames ` +
            `(${((m / 45 - 1) * 100).toFixed(1)} % from 45 ms; goal within 2 %); the sound ` +
            `output's requests ${request_ms.toFixed(0)} ms long, ${median(gaps).toFixed(0)} ms ` +
            `apart (median), at most ${longest.toFixed(0)} ms; an effect reaches the output ` +
            `within ${(longest + request_ms + base_ms).toFixed(0)} ms with its base latency ` +
            `${base_ms.toFixed(0)} ms (goal under 150 ms), within ` +
            `${(longest + request_ms + base_ms + output_ms).toFixed(0)} ms with the browser's ` +
            `estimate of the device's latency after it (outputLatency, ${output_ms.toFixed(0)} ms)`);
