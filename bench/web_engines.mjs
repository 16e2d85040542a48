// SPDX-License-Identifier: MIT
// The spraying of the default high-score screen beside the waits it asks for, without sound
// and with it, in Firefox ESR and in WebKit (WebKitGTK's MiniBrowser through WebDriver),
// their sound playing to the PulseAudio web_bench.sh starts for them, on its Xvfb: the
// measuring page's own line, printed once the spraying is done; WebKit also without its
// compositing mode. Chromium's is web_bench.mjs's.
// Usage: node web_engines.mjs BENCH_SITE_DIR
import puppeteer from "puppeteer-core";
import * as site from "./site.mjs";
import * as webdriver from "./webdriver.mjs";

const [bench_dir] = process.argv.slice(2);

async function firefox() {
  const browser = await puppeteer.launch({
    browser: "firefox", executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
    headless: true, args: ["--width=800", "--height=640"], protocolTimeout: 120000,
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 800, height: 640 });
  return { page, close: () => browser.close() };
}

const served = await site.serve(bench_dir, [webdriver.record_page]);
// The spraying's line from a page of the measure, with its sound or without.
async function spraying(page, args) {
  await page.goto(served.url + (args ? `?${args}` : ""));
  // A page may sound only after a click: one on the page's bar, below the game, which a
  // click on the spraying would hurry (WebDriver's click comes once the spraying runs).
  if (!args) await page.mouse.click(10, 630);
  const line = await site.until(async () => {
    const said = await page.evaluate(() => window.__console || []);
    return said.find((l) => l.startsWith("sound ")) || "";
  }, 120, "the spraying's figures");
  return line.replace(/; CPU of all threads.*/, "");
}
for (const args of ["--disable-sound", ""]) {
  const { page, close } = await firefox();
  console.log(`spraying in Firefox: ${await spraying(page, args)}`);
  await close();
}
// WebKit as it runs on this machine, compositing through Mesa's software GL, and without
// its compositing mode, which spares that cost (a player's machine composites on its GPU).
for (const [how, env] of [["", process.env],
                          [" without compositing",
                           { ...process.env, WEBKIT_DISABLE_COMPOSITING_MODE: "1" }]]) {
  for (const args of ["--disable-sound", ""]) {
    const line = await webdriver.visit({ env }, (page) => spraying(page, args));
    console.log(`spraying in WebKit${how}: ${line}`);
  }
}
served.server.close();
