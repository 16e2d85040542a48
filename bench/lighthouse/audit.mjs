// SPDX-License-Identifier: MIT
// The site as Lighthouse sees it: served as a static host serves it (static_host.mjs: gzip,
// max-age=600), audited in Debian's headless chromium with Lighthouse's mobile and desktop
// presets, two runs each. Prints each run's four scores with its CLS and total blocking time,
// the audits that failed, then the lower score of the two runs beside the goals.
// Usage: node audit.mjs SITE_DIR REPORT_DIR [RUNS]   (beside its node_modules)
import fs from "node:fs";
import path from "node:path";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { fileURLToPath } from "node:url";
import { serve_static } from "./static_host.mjs"; // tests/web/static_host.mjs, copied beside

const [site_dir, work, runs_text] = process.argv.slice(2);
const runs = Number(runs_text || 2);
const here = path.dirname(fileURLToPath(import.meta.url));
const lighthouse = path.join(here, "node_modules", "lighthouse", "cli", "index.js");
const categories = ["performance", "accessibility", "best-practices", "seo"];
const goals = {
  mobile: { performance: 90, accessibility: 100, "best-practices": 100, seo: 100 },
  desktop: { performance: 95, accessibility: 100, "best-practices": 100, seo: 100 },
};

const { server, url } = await serve_static(site_dir);
const flags = ["--headless=new", "--mute-audio"];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");

let all_met = true;
const started = Date.now();
for (const preset of ["mobile", "desktop"]) {
  const lowest = {};
  let worst_cls = 0;
  for (let run = 1; run <= runs; ++run) {
    const report = path.join(work, `lighthouse-${preset}-${run}.json`);
    const args = [lighthouse, url, "--output=json", `--output-path=${report}`, "--quiet",
                  `--only-categories=${categories.join(",")}`, `--chrome-flags=${flags.join(" ")}`];
    if (preset === "desktop") args.push("--preset=desktop");
    // In a process of its own: this one serves the site meanwhile.
    await promisify(execFile)(process.execPath, args, {
      env: { ...process.env, CHROME_PATH: process.env.CHROMIUM || "/usr/bin/chromium" },
      maxBuffer: 64 << 20,
    });
    const result = JSON.parse(fs.readFileSync(report, "utf8"));
    const scores = categories.map((c) => Math.round(result.categories[c].score * 100));
    const cls = result.audits["cumulative-layout-shift"].numericValue;
    const tbt = result.audits["total-blocking-time"].numericValue;
    const lcp = result.audits["largest-contentful-paint"].numericValue;
    worst_cls = Math.max(worst_cls, cls);
    categories.forEach((c, i) => { lowest[c] = Math.min(lowest[c] ?? 100, scores[i]); });
    console.log(`${preset} run ${run}: performance ${scores[0]}, accessibility ${scores[1]}, ` +
                `best practices ${scores[2]}, SEO ${scores[3]}; CLS ${cls.toFixed(3)}, ` +
                `TBT ${Math.round(tbt)} ms, LCP ${Math.round(lcp)} ms`);
    // What cost the most: every weighed audit that scored below 0.9.
    const failed = new Set();
    for (const c of categories)
      for (const ref of result.categories[c].auditRefs) {
        const audit = result.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 0.9) failed.add(ref.id);
      }
    if (failed.size) console.log(`  below 0.9: ${[...failed].join(", ")}`);
  }
  const line = categories.map((c) => {
    const met = lowest[c] >= goals[preset][c];
    all_met &&= met;
    return `${c} ${lowest[c]} (goal ${goals[preset][c]}${met ? "" : ", NOT MET"})`;
  });
  const cls_met = worst_cls < 0.01;
  all_met &&= cls_met;
  console.log(`${preset}, the lower of ${runs} runs: ${line.join(", ")}; ` +
              `the largest CLS ${worst_cls.toFixed(3)} (goal < 0.01${cls_met ? "" : ", NOT MET"})`);
}
console.log(`Lighthouse: ${runs} runs of each preset in ${((Date.now() - started) / 1000).toFixed(0)} s; ` +
            (all_met ? "every goal met" : "some goal not met"));
server.close();
