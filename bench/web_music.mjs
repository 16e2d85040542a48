// SPDX-License-Identifier: MIT
// The comparison web_music.sh prepares: sizes, the browser's decoding of the Ogg pieces, and
// the title music the site plays (recorded from the page's audio) beside the desktop's and
// the Ogg rendering's, as loudness over time.
// Usage: node web_music.mjs SITE_DIR WORK_DIR TITLE_PIECE DATA_DIR
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import * as site from "./site.mjs";

const [site_dir, work, title, data] = process.argv.slice(2);
const window_s = 0.05;
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;

// What a visit downloads for the music either way.
const music_dir = path.join(data, "music");
const modules = fs.readdirSync(music_dir).sort();
const module_bytes = modules.map((f) => fs.readFileSync(path.join(music_dir, f)));
const packed = module_bytes.map((b) => zlib.gzipSync(b, { level: 9 }).length);
console.log(`modules: ${modules.map((f, i) => `${f} ${kb(module_bytes[i].length)}`).join(", ")}; ` +
            `all ${kb(module_bytes.reduce((a, b) => a + b.length, 0))}, ` +
            `${kb(packed.reduce((a, b) => a + b))} gzipped`);
const ogg_dir = path.join(work, "ogg");
const oggs = fs.readdirSync(ogg_dir).filter((f) => f.endsWith(".ogg")).sort();
const ogg_bytes = oggs.map((f) => fs.statSync(path.join(ogg_dir, f)).size);
console.log(`Ogg pieces: ${oggs.map((f, i) => `${f} ${kb(ogg_bytes[i])}`).join(", ")}; ` +
            `all ${kb(ogg_bytes.reduce((a, b) => a + b))} (Vorbis does not gzip further)`);

// Loudness per window of a mono signal given as a function of the sample index.
function envelope(count, rate, sample) {
  const n = Math.round(rate * window_s);
  const out = [];
  for (let start = 0; start + n <= count; start += n) {
    let sum = 0;
    for (let i = start; i < start + n; ++i) sum += sample(i) ** 2;
    out.push(Math.sqrt(sum / n));
  }
  return out;
}
function raw_envelope(file, channels, rate = 22050) {
  const bytes = fs.readFileSync(file);
  const count = Math.floor(bytes.length / (2 * channels));
  return envelope(count, rate, (i) => {
    let s = 0;
    for (let c = 0; c < channels; ++c) s += bytes.readInt16LE((i * channels + c) * 2);
    return s / channels / 32768;
  });
}
// The best correlation of b against a, b shifted by up to five seconds either way, over
// stretch windows; and the level of each over the matched stretch, in dBFS.
function compare(a, b, stretch) {
  let best = { r: -2, lag: 0 };
  const max_lag = Math.round(5 / window_s);
  for (let lag = -max_lag; lag <= max_lag; ++lag) {
    const pairs = [];
    for (let i = 0; i < stretch; ++i) {
      const j = i + lag;
      if (i < a.length && j >= 0 && j < b.length) pairs.push([a[i], b[j]]);
    }
    if (pairs.length < stretch / 2) continue;
    const ma = pairs.reduce((s, p) => s + p[0], 0) / pairs.length;
    const mb = pairs.reduce((s, p) => s + p[1], 0) / pairs.length;
    let sab = 0, saa = 0, sbb = 0;
    for (const [x, y] of pairs) {
      sab += (x - ma) * (y - mb);
      saa += (x - ma) ** 2;
      sbb += (y - mb) ** 2;
    }
    const r = sab / Math.sqrt(saa * sbb);
    if (r > best.r) best = { r, lag, pairs };
  }
  const db = (xs) => 20 * Math.log10(Math.sqrt(xs.reduce((s, x) => s + x * x, 0) / xs.length));
  return { r: best.r, lag_s: best.lag * window_s, level_a: db(best.pairs.map((p) => p[0])),
           level_b: db(best.pairs.map((p) => p[1])) };
}

const browser = await site.launch();
const { server, url } = await site.serve(site_dir);
const oggs_server = await site.serve(ogg_dir);

// How long the browser takes to decode each Ogg piece before it could start it.
{
  const page = await browser.newPage();
  fs.writeFileSync(path.join(ogg_dir, "index.html"), "<!DOCTYPE html><title>Ogg pieces</title>");
  await page.goto(oggs_server.url);
  const times = [];
  for (const f of oggs) {
    times.push(await page.evaluate(async (name) => {
      const t0 = performance.now();
      const bytes = await (await fetch(name)).arrayBuffer();
      const context = new OfflineAudioContext(2, 22050, 22050);
      await context.decodeAudioData(bytes);
      return performance.now() - t0;
    }, oggs_server.url + f));
  }
  console.log(`Ogg route, fetching and decoding each piece before it can start: ` +
              `${oggs.map((f, i) => `${f} ${times[i].toFixed(0)} ms`).join(", ")}`);
  await page.close();
}

// The site's own title music, recorded from what the page sends to its speakers.
function record_sound() {
  const connect = AudioNode.prototype.connect;
  const recorders = new Map();
  window.__envelope = [];
  window.__recording = false;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      let recorder = recorders.get(target.context);
      if (!recorder) {
        recorder = target.context.createScriptProcessor(4096, 2, 2);
        const n = Math.round(target.context.sampleRate * 0.05);
        let sum = 0, count = 0;
        recorder.onaudioprocess = (event) => {
          if (!window.__recording) return;
          const l = event.inputBuffer.getChannelData(0);
          const r = event.inputBuffer.getChannelData(1);
          for (let i = 0; i < l.length; ++i) {
            sum += ((l[i] + r[i]) / 2) ** 2;
            if (++count === n) {
              window.__envelope.push(Math.sqrt(sum / n));
              sum = 0;
              count = 0;
            }
          }
        };
        connect.call(recorder, target);
        recorders.set(target.context, recorder);
      }
      connect.call(this, recorder);
    }
    return result;
  };
}
let web;
{
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(record_sound);
  await page.goto(url);
  await site.until(() => page.evaluate(() => typeof FS !== "undefined" && FS.analyzePath("/settings").exists),
                   30, "the game");
  await page.evaluate(() => new Promise((resolve) => {
    FS.writeFile("/settings/.pyrrhex", "music=8\neffects=0\n");
    FS.syncfs(false, resolve);
  }));
  await page.reload();
  await site.until(() => page.evaluate(() => typeof SDL !== "undefined" && SDL.audioContext), 30, "sound");
  await site.sleep(1000);
  await page.keyboard.press("Shift"); // a key the title does nothing with lets the page sound
  await page.evaluate(() => { window.__recording = true; });
  await site.sleep(21000);
  web = await page.evaluate(() => window.__envelope);
  await page.close();
}
await browser.close();
server.close();
oggs_server.server.close();

const ogg = raw_envelope(path.join(work, "ogg-title.raw"), 1);
const stretch = Math.round(15 / window_s);
// The desktop's recording starts with the loading screen: its music from its first sound.
const first_sound = (xs) => Math.max(0, xs.findIndex((x) => x > 0.003));
const from = (xs) => xs.slice(first_sound(xs));
// SDL's disk driver writes at the rate of its own choosing, which the file does not say:
// the rate of the three usual ones that matches the Ogg rendering best.
let desktop = null, desktop_rate = 0, best = -2;
for (const rate of [22050, 44100, 48000]) {
  const e = raw_envelope(path.join(work, "desktop.raw"), 2, rate);
  const c = compare(from(e), from(ogg), stretch).r;
  if (c > best) [desktop, desktop_rate, best] = [e, rate, c];
}
console.log(`recorded: desktop ${(desktop.length * window_s).toFixed(1)} s at ${desktop_rate} Hz, ` +
            `site ${(web.length * window_s).toFixed(1)} s`);
const wasm_vs = compare(from(desktop), from(web), stretch);
const renderers = compare(from(ogg), from(web), stretch);
const ogg_vs = compare(from(desktop), from(ogg), stretch);
const show = (what, c) => `${what}: loudness correlation ${c.r.toFixed(3)} (aligned at ` +
  `${c.lag_s.toFixed(2)} s), level ${c.level_b.toFixed(1)} dBFS beside the desktop's ` +
  `${c.level_a.toFixed(1)} dBFS`;
console.log(`title music (${title}), 15 s beside the desktop's SDL_mixer:`);
console.log(`  ${show("SDL_mixer + libmodplug in wasm (the site)", wasm_vs)}`);
console.log(`  ${show("rendered to Ogg by openmpt123", ogg_vs)}`);
console.log(`  the site beside the Ogg rendering: loudness correlation ${renderers.r.toFixed(3)}`);
