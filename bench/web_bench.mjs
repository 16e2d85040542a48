// SPDX-License-Identifier: MIT
// Measures the site in headless chromium, served from 127.0.0.1: the time from navigation
// to the title's first frame (median of RUNS fresh visits), the site's size gzipped, the
// period of the game's frames during 30 s of play (a wave fired and fired again every 3 s
// after a miss, nobody catching, as the desktop's measure plays) with the CPU those 30 s
// take in every process of the browser, and the spraying of the default high-score screen
// beside the waits it asks for, without sound and with it.
// Usage: node web_bench.mjs SITE_DIR BENCH_SITE_DIR [RUNS]
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import * as site from "./site.mjs";

const [site_dir, bench_dir, runs_arg] = process.argv.slice(2);
const runs = Number(runs_arg || 5);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// Size of the site, each file gzipped at the highest level; a folder (the licences) as the
// sum of its files.
let raw = 0, gzipped = 0;
const sizes = [];
const files_in = (p) => fs.statSync(p).isDirectory()
  ? fs.readdirSync(p).sort().flatMap((name) => files_in(path.join(p, name))) : [p];
for (const name of fs.readdirSync(site_dir).sort()) {
  let bytes = 0, packed = 0;
  for (const file of files_in(path.join(site_dir, name))) {
    const content = fs.readFileSync(file);
    bytes += content.length;
    packed += zlib.gzipSync(content, { level: 9 }).length;
  }
  raw += bytes;
  gzipped += packed;
  const shown = fs.statSync(path.join(site_dir, name)).isDirectory() ? `${name}/` : name;
  sizes.push(`${shown} ${(bytes / 1024).toFixed(0)} KB (${(packed / 1024).toFixed(0)} KB gzipped)`);
}
console.log(`site: ${sizes.join(", ")}; all ${(raw / 1048576).toFixed(2)} MB, ` +
            `${(gzipped / 1048576).toFixed(2)} MB gzipped (goal 2.5 MB)`);

const site_server = await site.serve(site_dir);
const bench_server = await site.serve(bench_dir);
const browser = await site.launch();

// A signature of the title's frame: a grid of pixels of the canvas, read in the page.
function signature() {
  const c = document.getElementById("canvas");
  if (!c || c.width !== 640) return "";
  const d = c.getContext("2d").getImageData(0, 0, 640, 480).data;
  let s = 0;
  for (let y = 4; y < 480; y += 16)
    for (let x = 4; x < 640; x += 16) s = (s * 31 + d[(y * 640 + x) * 4] + d[(y * 640 + x) * 4 + 1]) >>> 0;
  return String(s);
}

// The title as it stands after the loading screen.
async function title_signature() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(site_server.url);
  await site.sleep(6000);
  const s = await page.evaluate(signature);
  await context.close();
  return s;
}

// Milliseconds from navigation to the first animation frame that shows the title, and to
// the steps on the way: the data file downloaded, the runtime ready (the data's pictures
// decoded and the wasm compiled), main started.
async function load_to_title(wanted) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    let module;
    Object.defineProperty(window, "Module", {
      configurable: true,
      get: () => module,
      set: (m) => {
        if (m && !m.__timed) {
          m.__timed = true;
          const ready = m.onRuntimeInitialized;
          m.onRuntimeInitialized = function () {
            window.__ready_at = performance.now();
            if (ready) ready.apply(this, arguments);
          };
          m.preRun = [].concat(m.preRun || [], () => { window.__prerun_at = performance.now(); });
        }
        module = m;
      },
    });
  });
  await page.evaluateOnNewDocument((sig_source, wanted) => {
    const sig = new Function(`return (${sig_source})();`);
    const look = () => {
      if (sig() === wanted) window.__title_at = performance.now();
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }, signature.toString(), wanted);
  await page.goto(site_server.url);
  const at = await site.until(() => page.evaluate(() => window.__title_at), 30, "the title");
  const steps = await page.evaluate(() => {
    const data = performance.getEntriesByType("resource").find((e) => e.name.endsWith(".data"));
    const wasm = performance.getEntriesByType("resource").find((e) => e.name.endsWith(".wasm"));
    return { data: data ? data.responseEnd : 0, wasm: wasm ? wasm.responseEnd : 0,
             ready: window.__ready_at || 0 };
  });
  await context.close();
  steps_seen.push(steps);
  return at;
}
const steps_seen = [];

const wanted = await title_signature();
const loads = [];
for (let i = 0; i < runs; ++i) loads.push(await load_to_title(wanted));
console.log(`page load to title: median ${median(loads).toFixed(0)} ms of ${runs} ` +
            `(${loads.map((t) => t.toFixed(0)).join(", ")}; goal 1000 ms); on the way, ` +
            `medians: .wasm downloaded ${median(steps_seen.map((s) => s.wasm)).toFixed(0)} ms, ` +
            `.data downloaded ${median(steps_seen.map((s) => s.data)).toFixed(0)} ms, ` +
            `the runtime ready (with SDL_image, once the browser has decoded the pictures) ${median(steps_seen.map((s) => s.ready)).toFixed(0)} ms`);

// The CPU time every process of the browser has used so far, in milliseconds.
function browser_cpu_ms() {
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

{
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(site_server.url);
  await site.until(() => page.evaluate(() => typeof _emscripten_sleep === "function"), 30, "the game");
  await site.sleep(3000);
  // Every wait the game starts (not its waking): when and how long.
  await page.evaluate(() => {
    window.__sleeps = [];
    const sleep = window._emscripten_sleep;
    window._emscripten_sleep = function (ms) {
      if (Asyncify.state === Asyncify.State.Normal) window.__sleeps.push([performance.now(), ms]);
      return sleep(ms);
    };
  });
  await page.keyboard.press("Enter");
  await site.sleep(1000);
  const cpu0 = browser_cpu_ms();
  const t0 = Date.now();
  const from = await page.evaluate(() => performance.now());
  while (Date.now() - t0 < 30000) {
    await page.keyboard.press("Space");
    await site.sleep(3000);
  }
  const cpu = browser_cpu_ms() - cpu0;
  const seconds = (Date.now() - t0) / 1000;
  const sleeps = await page.evaluate((from) => window.__sleeps.filter(([t]) => t >= from), from);
  // A frame of the game waits once, through a wait of 0 that lets the page present first.
  const starts = sleeps.filter(([, ms]) => ms === 0).map(([t]) => t);
  const periods = starts.slice(1).map((t, i) => t - starts[i]);
  const m = median(periods);
  console.log(`30 s of play: frame period median ${m.toFixed(1)} ms over ${periods.length} ` +
              `frames (${((m / 45 - 1) * 100).toFixed(1)} % from 45 ms; goal within 2 %); ` +
              `CPU of the browser's processes ${cpu.toFixed(0)} ms in ${seconds.toFixed(1)} s ` +
              `(${(cpu / seconds / 10).toFixed(1)} % of a core)`);
  await context.close();
}

for (const args of ["--disable-sound", ""]) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  let line = "";
  page.on("console", (m) => { if (m.text().startsWith("sound ")) line = m.text(); });
  await page.goto(bench_server.url + (args ? `?${args}` : ""));
  if (!args) await page.mouse.click(10, 10); // a page may sound only after a click
  await site.until(() => line, 120, "the spraying's figures");
  console.log(`spraying: ${line.replace(/; CPU of all threads.*/, "")}`);
  await context.close();
}

await browser.close();
site_server.server.close();
bench_server.server.close();
