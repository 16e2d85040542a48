// SPDX-License-Identifier: MIT
// What the browsers play to the run's own PulseAudio (tests/e2e/lib.sh's start_pulse, its
// one output the null sink nul): its monitor recorded with parec, 16-bit stereo at 44100 Hz.
import { spawn } from "node:child_process";

export const rate = 44100;

// Starts recording the sink's monitor; stop() ends it and resolves to the samples, the two
// channels interleaved, as an Int16Array.
export function record() {
  const parec = spawn("parec", ["-d", "nul.monitor", "--raw", "--format=s16le", "--channels=2",
                                `--rate=${rate}`, "--latency-msec=20"],
                      { stdio: ["ignore", "pipe", "inherit"] });
  const chunks = [];
  parec.stdout.on("data", (chunk) => chunks.push(chunk));
  const ended = new Promise((resolve) => parec.once("close", resolve));
  return {
    async stop() {
      parec.kill();
      await ended;
      const bytes = Buffer.concat(chunks);
      return new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length >> 1);
    },
  };
}

// The loudest sample (0 to 1) the sink played over the next ms milliseconds.
export async function peak_over(ms) {
  const recording = record();
  await new Promise((resolve) => setTimeout(resolve, ms));
  const samples = await recording.stop();
  let peak = 0;
  for (const s of samples) peak = Math.max(peak, Math.abs(s));
  return peak / 32768;
}
