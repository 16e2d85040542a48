// SPDX-License-Identifier: MIT
// What the site's test and its measure share: the site served on 127.0.0.1 alone, Debian's
// chromium started headless and driven through puppeteer-core, and a look at the canvas.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import { execFileSync } from "node:child_process";
import puppeteer from "puppeteer-core";

import { types } from "./content_types.mjs";

// A static server of the site's directory on a free port of 127.0.0.1; resolves to
// { server, url }. Functions in `head` run first on every page, before the page's own
// scripts (for a browser driven without a way to add scripts to a new document).
export function serve(dir, head = []) {
  const root = path.resolve(dir);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(root, name === "/" ? "index.html" : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Cache-Control": "no-store",
    });
    if (head.length && file.endsWith(".html")) {
      const scripts = head.map((f) => `<script>(${f.toString()})();</script>`).join("");
      response.end(fs.readFileSync(file, "utf8").replace("<head>", `<head>${scripts}`));
      return;
    }
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () =>
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

// Debian's chromium, headless; without its sandbox only as root, where it cannot have one.
export function launch() {
  const args = ["--headless=new", "--mute-audio", "--window-size=800,640",
                "--disable-background-timer-throttling", "--disable-renderer-backgrounding"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                            headless: true, args, protocolTimeout: 120000 });
}

// Before the page's own scripts: every sound that reaches an AudioContext's speakers also
// reaches an analyser, so window.loudness() tells whether the page is making any sound.
export function tap_sound() {
  const connect = AudioNode.prototype.connect;
  const taps = new Map();
  window.__peak = 0;
  AudioNode.prototype.connect = function (target, ...rest) {
    const result = connect.call(this, target, ...rest);
    if (target instanceof AudioDestinationNode) {
      let tap = taps.get(target.context);
      if (!tap) {
        tap = target.context.createAnalyser();
        tap.fftSize = 2048;
        taps.set(target.context, tap);
      }
      connect.call(this, tap);
    }
    return result;
  };
  window.loudness = function () {
    let peak = 0;
    for (const tap of taps.values()) {
      const samples = new Float32Array(tap.fftSize);
      tap.getFloatTimeDomainData(samples);
      for (const s of samples) peak = Math.max(peak, Math.abs(s));
    }
    return peak;
  };
}

// Before the page's own scripts: every AudioContext is suspended as it is made and never
// resumes, whatever asks it to.
export function never_sound() {
  const Real = window.AudioContext;
  class Silent extends Real {
    constructor(...args) {
      super(...args);
      Real.prototype.suspend.call(this);
    }
    resume() {
      return Promise.resolve();
    }
  }
  window.AudioContext = Silent;
  window.webkitAudioContext = Silent;
}

// The canvas as a PNG file.
export async function canvas_shot(page, file) {
  const url = await page.evaluate(() => document.getElementById("canvas").toDataURL("image/png"));
  fs.writeFileSync(file, Buffer.from(url.split(",")[1], "base64"));
}

// How many pixels of a region of two pictures differ by more than 4 % (ImageMagick).
export function pixels_differing(a, b, crop) {
  const region = crop ? ["-crop", crop, "+repage"] : [];
  const out = execFileSync("convert", ["(", a, ...region, ")", "(", b, ...region, ")", "-fuzz",
                                       "4%", "-metric", "AE", "-compare", "-format",
                                       "%[distortion]", "info:"]);
  return Number(out.toString().trim());
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until check() resolves to something true, for at most seconds; returns it.
export async function until(check, seconds, what) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out: ${what}`);
    await sleep(100);
  }
}

// How many pixels of the w x h rectangle at (x, y) of a shot change, by more than 4 %, when
// the picture is laid over it with its white (the game's transparent colour) left out.
export function laid_over_differs(shot, picture, x, y, w, h) {
  const out = execFileSync("convert", [shot, "-crop", `${w}x${h}+${x}+${y}`, "+repage",
                                       "(", "+clone", "(", picture, "-transparent", "white", ")",
                                       "-composite", ")", "-fuzz", "4%", "-metric", "AE",
                                       "-compare", "-format", "%[distortion]", "info:"]);
  return Number(out.toString().trim());
}

// Before the page's own scripts: a standard gamepad that the browser shows the page once
// window.connect_pad() is called (as a browser does after a button press), whose buttons
// window.pad_button(number, down) presses and lets go.
export function fake_pad() {
  const pad = {
    id: "Test pad (STANDARD GAMEPAD)", index: 0, connected: true, mapping: "standard",
    timestamp: 1, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  let shown = false;
  navigator.getGamepads = () => [shown ? pad : null, null, null, null];
  window.connect_pad = () => {
    shown = true;
    const event = new Event("gamepadconnected");
    event.gamepad = pad;
    window.dispatchEvent(event);
  };
  window.pad_button = (number, down) => {
    pad.buttons[number] = { pressed: down, touched: down, value: down ? 1 : 0 };
    pad.timestamp += 1;
  };
}
