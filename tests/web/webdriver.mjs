// SPDX-License-Identifier: MIT
// WebKit for the site's tests and measures: Debian's WebKitWebDriver on a free port of
// 127.0.0.1, driving WebKitGTK's MiniBrowser on the display it is given, spoken to in W3C
// WebDriver's plain HTTP. A session's page answers as much of a puppeteer page as the
// site's tests use (goto, reload, evaluate, keyboard, mouse), so game_page.mjs drives it as
// it drives Chromium and Firefox.
import net from "node:net";
import { spawn } from "node:child_process";
import * as site from "./site.mjs";

const mini_browser = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";

// A port of 127.0.0.1 that nothing listens on now.
function free_port() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on("error", reject);
    probe.listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// The keys by puppeteer's names, as WebDriver's code points.
const keys = {
  Enter: "\uE007", Escape: "\uE00C", Backspace: "\uE003", Tab: "\uE004", Shift: "\uE008",
  ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015",
};
const key_value = (name) => keys[name] || name;

// Before the page's own scripts (site.serve's head): every error and unhandled rejection of
// the page, and every line it writes to the console, kept where evaluate reads them, since
// WebDriver tells neither.
export function record_page() {
  window.__page_errors = [];
  window.__console = [];
  window.addEventListener("error", (event) => window.__page_errors.push(String(event.message)));
  window.addEventListener("unhandledrejection", (event) =>
    window.__page_errors.push(`unhandled rejection: ${event.reason}`));
  for (const level of ["log", "info", "warn", "error"]) {
    const real = console[level].bind(console);
    console[level] = (...args) => {
      window.__console.push(args.map(String).join(" "));
      real(...args);
    };
  }
}

// WebKitWebDriver started with `env` (DISPLAY and the sound server's variables reach the
// browser through it), one MiniBrowser session on it of the given window size. Resolves to
// { page, close }; page.errors holds the page errors seen before each navigation and
// page.console_text the console's lines, collected the same way (see record_page).
export async function launch({ env = process.env, width = 800, height = 640 } = {}) {
  const port = await free_port();
  const driver = spawn("/usr/bin/WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"],
                       { env, stdio: ["ignore", "ignore", "pipe"] });
  // What the browser says on its way, but for its word that there is no session bus
  // (a machine without a desktop has none, and WebKit needs none).
  let said = "";
  driver.stderr.on("data", (chunk) => {
    said += chunk.toString();
    const lines = said.split("\n");
    said = lines.pop();
    for (const line of lines)
      if (line.trim() && !/session D-Bus address/.test(line)) process.stderr.write(line + "\n");
  });
  // A script that fails on its way leaves no driver behind.
  const stop_driver = () => driver.kill();
  process.on("exit", stop_driver);
  const base = `http://127.0.0.1:${port}`;
  async function call(method, path, body) {
    const response = await fetch(base + path, {
      method, headers: { "Content-Type": "application/json; charset=utf-8" },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (value && value.error) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
    return value;
  }
  await site.until(() => call("GET", "/status").then((s) => s.ready, () => false), 30,
                   "WebKitWebDriver");
  const { sessionId } = await call("POST", "/session", {
    capabilities: { alwaysMatch: { "webkitgtk:browserOptions":
      { binary: mini_browser, args: ["--automation"] } } },
  });
  const s = `/session/${sessionId}`;
  // The viewport at the size asked for: the window is the viewport and MiniBrowser's bar.
  const viewport = await call("POST", `${s}/execute/sync`, {
    script: "return [window.outerWidth - window.innerWidth, window.outerHeight - window.innerHeight]",
    args: [] });
  await call("POST", `${s}/window/rect`, { x: 0, y: 0, width: width + viewport[0],
                                           height: height + viewport[1] });

  const actions = (list) => call("POST", `${s}/actions`, { actions: list });
  const keys_action = (steps) => actions([{ type: "key", id: "keyboard", actions: steps }]);
  const pointer_action = (steps) => actions([{ type: "pointer", id: "mouse",
                                               parameters: { pointerType: "mouse" }, actions: steps }]);
  const move = (x, y) => ({ type: "pointerMove", duration: 0, origin: "viewport",
                            x: Math.round(x), y: Math.round(y) });

  const page = {
    errors: [],
    console_text: "",
    // The page's records of itself, taken before a navigation clears them.
    async collect() {
      const kept = await page.evaluate(() => {
        const r = [window.__page_errors || [], window.__console || []];
        window.__page_errors = [];
        window.__console = [];
        return r;
      }).catch(() => [[], []]);
      page.errors.push(...kept[0]);
      page.console_text += kept[1].map((line) => line + "\n").join("");
    },
    async goto(url) {
      await page.collect();
      await call("POST", `${s}/url`, { url });
    },
    async reload() {
      await page.collect();
      await call("POST", `${s}/refresh`, {});
    },
    // fn runs in the page with args (JSON values); a promise it returns is awaited.
    evaluate(fn, ...args) {
      return call("POST", `${s}/execute/sync`, {
        script: `return (${fn.toString()}).apply(null, arguments);`, args });
    },
    keyboard: {
      press: (name) => keys_action([{ type: "keyDown", value: key_value(name) },
                                    { type: "keyUp", value: key_value(name) }]),
      down: (name) => keys_action([{ type: "keyDown", value: key_value(name) }]),
      up: (name) => keys_action([{ type: "keyUp", value: key_value(name) }]),
      type: (text) => keys_action([...text].flatMap((c) => [{ type: "keyDown", value: c },
                                                            { type: "keyUp", value: c }])),
    },
    mouse: {
      move: (x, y) => pointer_action([move(x, y)]),
      click: (x, y) => pointer_action([move(x, y), { type: "pointerDown", button: 0 },
                                       { type: "pointerUp", button: 0 }]),
    },
  };
  async function close() {
    await page.collect();
    await call("DELETE", s).catch(() => {});
    process.off("exit", stop_driver);
    driver.kill();
    await new Promise((resolve) => (driver.exitCode !== null ? resolve() : driver.once("exit", resolve)));
  }
  return { page, close };
}

// Runs visit(page) in a WebKit session of its own (launch's options), closed after it. On
// a machine without a GPU WebKitGTK composites through Mesa's software GL, and there its
// web process now and then stops at one of its own assertions (the kernel logs an invalid
// opcode in libwebkit2gtk, the driver loses the session): then the visit is made again in a
// new session, at most `tries` times in all, each crash told on stderr.
export async function visit(options, visit_page, tries = 3) {
  for (let attempt = 1; ; ++attempt) {
    const { page, close } = await launch(options);
    try {
      return await visit_page(page);
    } catch (error) {
      const crashed = /page crash or hang|Could not parse script result/.test(error.message);
      if (!crashed || attempt === tries) throw error;
      process.stderr.write(`WebKit's web process crashed (${error.message}); once more\n`);
    } finally {
      await close().catch(() => {});
    }
  }
}
