// SPDX-License-Identifier: MIT
// Loudness over time of a recording, and two recordings of one piece compared: the power of
// every 5 ms, from which 50 ms windows are made at any 5 ms offset, so that two recordings
// are aligned to within 5 ms however their windows fell.
import fs from "node:fs";

export const step_s = 0.005;
export const window_s = 0.05;
const steps_per_window = Math.round(window_s / step_s);

// The mean square of every 5 ms of a mono signal given as a function of the sample index;
// a step ends at the sample nearest its exact time, so that no rate drifts.
export function power_steps(count, rate, sample) {
  const out = [];
  let sum = 0, start = 0;
  for (let i = 0, end = Math.round(rate * step_s); end <= count; ) {
    sum += sample(i) ** 2;
    if (++i === end) {
      out.push(sum / (end - start));
      sum = 0;
      start = end;
      end = Math.round(rate * step_s * (out.length + 1));
    }
  }
  return out;
}

// Interleaved 16-bit little-endian samples, the channels averaged.
export function raw_power(file, channels, rate) {
  const bytes = fs.readFileSync(file);
  const count = Math.floor(bytes.length / (2 * channels));
  return power_steps(count, rate, (i) => {
    let s = 0;
    for (let c = 0; c < channels; ++c) s += bytes.readInt16LE((i * channels + c) * 2);
    return s / channels / 32768;
  });
}

// Loudness (RMS) of the windows that start at step `from`, `count` of them.
function windows(steps, from, count) {
  const out = new Float64Array(count);
  for (let k = 0; k < count; ++k) {
    let sum = 0;
    for (let s = 0; s < steps_per_window; ++s) sum += steps[from + k * steps_per_window + s];
    out[k] = Math.sqrt(sum / steps_per_window);
  }
  return out;
}

function correlation(a, b) {
  const n = a.length;
  let ma = 0, mb = 0;
  for (let i = 0; i < n; ++i) { ma += a[i]; mb += b[i]; }
  ma /= n;
  mb /= n;
  let sab = 0, saa = 0, sbb = 0;
  for (let i = 0; i < n; ++i) {
    sab += (a[i] - ma) * (b[i] - mb);
    saa += (a[i] - ma) ** 2;
    sbb += (b[i] - mb) ** 2;
  }
  return sab / Math.sqrt(saa * sbb);
}

const db = (xs) => 20 * Math.log10(Math.sqrt(xs.reduce((s, x) => s + x * x, 0) / xs.length));

// The first step that sounds.
export function first_sound(steps) {
  return Math.max(0, steps.findIndex((p) => Math.sqrt(p) > 0.003));
}

// The reference's `stretch_s` seconds from `skip_s` after its first sound, beside the
// stretch of the other recording, anywhere in it, that matches it best: the correlation of
// their loudness over time, where the other's stretch starts, and the level of each in
// dBFS.
export function compare(reference, other, { skip_s = 0, stretch_s = 15 } = {}) {
  const count = Math.round(stretch_s / window_s);
  const span = count * steps_per_window;
  const from = first_sound(reference) + Math.round(skip_s / step_s);
  if (from + span > reference.length) throw new Error("the reference recording is too short");
  if (span > other.length) throw new Error("the other recording is too short");
  const a = windows(reference, from, count);
  let best = { r: -2, at: 0 };
  for (let at = 0; at + span <= other.length; ++at) {
    const r = correlation(a, windows(other, at, count));
    if (r > best.r) best = { r, at };
  }
  const b = windows(other, best.at, count);
  return { r: best.r, at_s: best.at * step_s, level_a: db(a), level_b: db(b) };
}

// A raw stereo recording of SDL's disk driver, which writes at a rate of its own choosing
// and does not say which: the rate of the usual ones at which its loudness over time
// matches another rendering of the same piece best. Resolves to { steps, rate }.
export function disk_recording(file, against) {
  let best = { r: -2 };
  for (const rate of [22050, 44100, 48000]) {
    const steps = raw_power(file, 2, rate);
    if (steps.length * step_s < first_sound(steps) * step_s + 14) continue; // too short at that rate
    const r = compare(steps, against, { skip_s: 4, stretch_s: 10 }).r;
    if (r > best.r) best = { r, steps, rate };
  }
  if (!best.steps) throw new Error(`${file} holds too little sound`);
  return best;
}
