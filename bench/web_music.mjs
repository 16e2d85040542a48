// SPDX-License-Identifier: MIT
// The comparison web_music.sh prepares: sizes, the browser's decoding of the Ogg pieces, and
// the title music the site plays (in Chromium recorded from the page's audio, in Firefox ESR
// and WebKit from the output of web_music.sh's sound server) and the Windows zip plays
// (SDL's disk driver under wine) beside the desktop's and the Ogg rendering's, as loudness
// over time.
// Usage: node web_music.mjs SITE_DIR|- WORK_DIR TITLE_PIECE DATA_DIR
//   WORK_DIR holds desktop.raw, zip.raw when the zip was recorded, openmpt-title.raw,
//   the title piece rendered by openmpt123 (mono, 22050 Hz), which tells the rate of the
//   others, and alone-title.raw, the title piece played alone by the game's player (stereo,
//   22050 Hz); SITE_DIR "-" leaves the site and the Ogg route out.
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import * as loudness from "./loudness.mjs";

const [site_dir, work, title, data] = process.argv.slice(2);
const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
const openmpt = loudness.raw_power(path.join(work, "openmpt-title.raw"), 1, 22050);
const disk_recording = (name) => loudness.disk_recording(path.join(work, `${name}.raw`), openmpt);
// The reference: the desktop's title music from 4 s after its first sound (past the
// loading of the title), 15 s of it.
const stretch = { skip_s: 4, stretch_s: 15 };
const difference = (db) => { const d = Math.round(db * 10) / 10 || 0; return `${d > 0 ? "+" : ""}${d.toFixed(1)}`; };
// The site and the zip play the desktop's own module player: their goal is its sound.
const show = (what, c, goal = true) => `${what}: loudness correlation ${c.r.toFixed(3)}, level ` +
  `${c.level_b.toFixed(1)} dBFS beside the desktop's ${c.level_a.toFixed(1)} dBFS ` +
  `(${difference(c.level_b - c.level_a)} dB${goal ? "; goal: correlation at least 0.99, level within 1 dB" : ""})`;
// The title piece alone, the same player with no other piece loaded: its first 15 s from its
// first sound, the opening a piece that lost voices in context falls silent in, beside the
// stretch of a target's recording that matches it best.
const alone = loudness.raw_power(path.join(work, "alone-title.raw"), 2, 22050);
const opening = { skip_s: 0, stretch_s: 15 };
const beside_alone = (steps) => {
  const c = loudness.compare(alone, steps, opening);
  return `beside the piece alone, its first 15 s: correlation ${c.r.toFixed(3)}, level ` +
    `${c.level_b.toFixed(1)} dBFS beside ${c.level_a.toFixed(1)} dBFS (${difference(c.level_b - c.level_a)} dB)`;
};

const desktop = disk_recording("desktop");
console.log(`desktop (Debian's SDL_mixer and libmikmod): ${(desktop.steps.length * loudness.step_s).toFixed(1)} s ` +
            `recorded at ${desktop.rate} Hz`);
console.log(`title music (${title}), 15 s beside the desktop's:`);
console.log(`  the desktop ${beside_alone(desktop.steps)}`);

if (fs.existsSync(path.join(work, "zip.raw"))) {
  const zip = disk_recording("zip");
  console.log(`  ${show(`the Windows zip under wine (${(zip.steps.length * loudness.step_s).toFixed(1)} s ` +
                        `recorded at ${zip.rate} Hz)`, loudness.compare(desktop.steps, zip.steps, stretch))}`);
  console.log(`    the zip ${beside_alone(zip.steps)}`);
}

if (site_dir !== "-") {
  const site = await import("./site.mjs");
  const webdriver = await import("./webdriver.mjs");
  const sink = await import("./sound_sink.mjs");
  const puppeteer = (await import("puppeteer-core")).default;
  async function firefox() {
    const browser = await puppeteer.launch({
      browser: "firefox", executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
      headless: true, args: ["--width=800", "--height=640"], protocolTimeout: 120000,
    });
    const page = await browser.newPage();
    return { page, close: () => browser.close() };
  }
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

  // The site at url on its title with the music alone, at full volume, and the page let
  // sound by a key, in either kind of page (puppeteer's or webdriver.mjs's).
  async function title_music(page, url) {
    await page.goto(url);
    await site.until(() => page.evaluate(() => typeof FS !== "undefined" && FS.analyzePath("/settings").exists),
                     30, "the game");
    await page.evaluate(() => new Promise((resolve) => {
      FS.writeFile("/settings/.pyrrhex", "music=8\neffects=0\n");
      FS.syncfs(false, resolve);
    }));
    await page.reload();
    await site.until(() => page.evaluate(() => typeof SDL !== "undefined" && !!SDL.audioContext), 30, "sound");
    await site.sleep(1000);
    await page.keyboard.press("Shift"); // a key the title does nothing with lets the page sound
  }

  // The site's own title music, recorded from what the page sends to its speakers: the
  // power of every 5 ms of the context's own samples, each step ending at the sample
  // nearest its exact time. It records from the document's start, so that the piece's
  // opening is there however soon the page lets it sound.
  function record_sound(step_s) {
    const connect = AudioNode.prototype.connect;
    const recorders = new Map();
    window.__steps = [];
    window.__rate = 0;
    window.__recording = true;
    AudioNode.prototype.connect = function (target, ...rest) {
      const result = connect.call(this, target, ...rest);
      if (target instanceof AudioDestinationNode) {
        let recorder = recorders.get(target.context);
        if (!recorder) {
          recorder = target.context.createScriptProcessor(4096, 2, 2);
          const rate = target.context.sampleRate;
          let sum = 0, start = 0, at = 0, end = Math.round(rate * step_s);
          recorder.onaudioprocess = (event) => {
            if (!window.__recording) return;
            window.__rate = rate;
            const l = event.inputBuffer.getChannelData(0);
            const r = event.inputBuffer.getChannelData(1);
            for (let i = 0; i < l.length; ++i) {
              sum += ((l[i] + r[i]) / 2) ** 2;
              if (++at === end) {
                window.__steps.push(sum / (end - start));
                sum = 0;
                start = end;
                end = Math.round(rate * step_s * (window.__steps.length + 1));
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
    await page.evaluateOnNewDocument(record_sound, loudness.step_s);
    await title_music(page, url);
    await site.sleep(21000);
    web = await page.evaluate(() => ({ steps: window.__steps, rate: window.__rate }));
    await page.close();
  }
  await browser.close();
  server.close();
  oggs_server.server.close();

  const ogg = loudness.raw_power(path.join(work, "ogg-title.raw"), 1, 22050);
  console.log(`  ${show(`SDL_mixer and libmikmod in wasm, the site (${(web.steps.length * loudness.step_s).toFixed(1)} s ` +
                        `recorded at ${web.rate} Hz)`, loudness.compare(desktop.steps, web.steps, stretch))}`);
  console.log(`    the site ${beside_alone(web.steps)}`);

  // The same in Firefox ESR and in WebKit, recorded from the sound server's output (the null
  // sink of web_music.sh's PulseAudio), where those browsers send the page's sound.
  const engines_server = await site.serve(site_dir, [webdriver.record_page]);
  // The title music recorded from the sound server's output, from before the page loads
  // (its opening included) to 21 s after the key that lets it sound.
  async function record_title(page) {
    const recording = sink.record();
    await title_music(page, engines_server.url);
    await site.sleep(21000);
    return recording.stop();
  }
  for (const engine of ["Firefox", "WebKit"]) {
    let samples;
    if (engine === "WebKit") {
      samples = await webdriver.visit({}, record_title);
    } else {
      const { page, close } = await firefox();
      samples = await record_title(page);
      await close();
    }
    const steps = loudness.power_steps(samples.length >> 1, sink.rate,
                                       (i) => (samples[2 * i] + samples[2 * i + 1]) / 2 / 32768);
    console.log(`  ${show(`the site in ${engine}, from the sound server's output (${(steps.length * loudness.step_s).toFixed(1)} s ` +
                          `recorded at ${sink.rate} Hz)`, loudness.compare(desktop.steps, steps, stretch))}`);
    console.log(`    ${engine} ${beside_alone(steps)}`);
  }
  engines_server.server.close();
  console.log(`  ${show("rendered to Ogg by openmpt123", loudness.compare(desktop.steps, ogg, stretch), false)}`);
  console.log(`    the Ogg rendering ${beside_alone(ogg)}`);
}
