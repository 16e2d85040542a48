// SPDX-License-Identifier: MIT
// The site's figures on a phone (headless chromium emulating one in landscape, touch events
// only): the time from a tap on the title to the first frame that shows its effect; the
// whole site's size gzipped, every file the service worker keeps; and the time from
// navigation to the title's first frame on a first visit over a throttled 4G network and
// on a second visit, served from the worker's cache.
// Usage: node phone_bench.mjs SITE_DIR [RUNS]
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import * as site from "./site.mjs";

const [site_dir, runs_arg] = process.argv.slice(2);
const runs = Number(runs_arg || 5);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const list = (xs) => xs.map((x) => x.toFixed(0)).join(", ");

// A 4G network as phones commonly see it: 9 Mbit/s down, 1.5 Mbit/s up, 170 ms round trip.
const four_g = { offline: false, latency: 170, downloadThroughput: 9e6 / 8, uploadThroughput: 1.5e6 / 8 };
const phone_viewport = { width: 852, height: 393, deviceScaleFactor: 2, isMobile: true,
                         hasTouch: true, isLandscape: true };

// A signature of the canvas: a grid of its pixels, read in the page.
function signature() {
  const c = document.getElementById("canvas");
  if (!c || c.width !== 640) return "";
  const d = c.getContext("2d").getImageData(0, 0, 640, 480).data;
  let s = 0;
  for (let y = 4; y < 480; y += 8)
    for (let x = 4; x < 640; x += 8) s = (s * 31 + d[(y * 640 + x) * 4] + d[(y * 640 + x) * 4 + 1]) >>> 0;
  return String(s);
}

// Every file of the site, each gzipped at the highest level.
function site_size() {
  let raw = 0, gzipped = 0;
  for (const name of fs.readdirSync(site_dir, { recursive: true })) {
    const file = path.join(site_dir, name);
    if (!fs.statSync(file).isFile()) continue;
    const bytes = fs.readFileSync(file);
    raw += bytes.length;
    gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`phone: the whole site ${(raw / 1048576).toFixed(2)} MB, ` +
              `${(gzipped / 1048576).toFixed(2)} MB gzipped (goal 2.5 MB)`);
}

async function phone_page(context) {
  const page = await context.newPage();
  await page.setViewport(phone_viewport);
  return { page, cdp: await page.createCDPSession() };
}

// The title as it stands after the loading screen.
async function title_signature(browser, url) {
  const context = await browser.createBrowserContext();
  const { page } = await phone_page(context);
  await page.goto(url);
  await site.sleep(6000);
  const s = await page.evaluate(signature);
  await context.close();
  return s;
}

// Milliseconds from navigation to the first animation frame that shows the title.
async function load_to_title(page, url, wanted) {
  await page.evaluateOnNewDocument((sig_source, wanted) => {
    const sig = new Function(`return (${sig_source})();`);
    const look = () => {
      if (sig() === wanted) window.__title_at = performance.now();
      else requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  }, signature.toString(), wanted);
  await page.goto(url);
  return site.until(() => page.evaluate(() => window.__title_at), 120, "the title");
}

// A first visit over 4G, then a second one from the worker's cache, each in a fresh
// browser profile of its own.
async function visits(browser, url, wanted) {
  const first = [], second = [];
  for (let i = 0; i < runs; ++i) {
    const context = await browser.createBrowserContext();
    const { page, cdp } = await phone_page(context);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", four_g);
    first.push(await load_to_title(page, url, wanted));
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 50));
    });
    second.push(await load_to_title(page, url, wanted));
    await context.close();
  }
  console.log(`phone: load to title on a first visit over 4G (9 Mbit/s, 170 ms): median ` +
              `${median(first).toFixed(0)} ms of ${runs} (${list(first)}); on a second visit from ` +
              `the service worker's cache: median ${median(second).toFixed(0)} ms (${list(second)}; goal 500 ms)`);
}

// From a tap on the title's Options entry (at y 342 of the game; its touchstart, as the page
// saw it) to the first animation frame whose canvas differs from the title; Back returns to
// the title between taps.
async function tap_to_pixel(browser, url, wanted) {
  const context = await browser.createBrowserContext();
  const { page, cdp } = await phone_page(context);
  await page.goto(url);
  await site.until(async () => (await page.evaluate(signature)) === wanted, 30, "the title");
  const at = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + 342.5 * b.height / 480 };
  });
  const back = await page.evaluate(() => {
    const b = document.getElementById("touch-back").getBoundingClientRect();
    return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
  });
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const delays = [];
  for (let i = 0; i < runs; ++i) {
    await page.evaluate((sig_source, wanted) => {
      const sig = new Function(`return (${sig_source})();`);
      window.__changed_at = 0;
      window.addEventListener("touchstart", (e) => {
        const from = e.timeStamp;
        const look = () => {
          if (sig() !== wanted) window.__changed_at = performance.now() - from;
          else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
      }, { once: true, capture: true });
    }, signature.toString(), wanted);
    await touch("touchStart", [at]);
    await site.sleep(40);
    await touch("touchEnd", []);
    delays.push(await site.until(() => page.evaluate(() => window.__changed_at), 10, "a change"));
    await site.sleep(500);
    await touch("touchStart", [back]);
    await touch("touchEnd", []);
    await site.until(async () => (await page.evaluate(signature)) === wanted, 10, "the title again");
    await site.sleep(300);
  }
  await context.close();
  console.log(`phone: a tap on the title to the first frame it changes: median ` +
              `${median(delays).toFixed(0)} ms of ${runs} (${list(delays)}; goal within one loop, 50 ms)`);
}

site_size();
const { server, url } = await site.serve(site_dir);
const browser = await site.launch();
try {
  const wanted = await title_signature(browser, url);
  await tap_to_pixel(browser, url, wanted);
  await visits(browser, url, wanted);
} finally {
  await browser.close();
  server.close();
}
