// SPDX-License-Identifier: MIT
// The Content-Type of each kind of file the site holds, for the tests' and the bench's hosts.
export const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".css": "text/css",
  ".webmanifest": "application/manifest+json",
  ".txt": "text/plain; charset=utf-8",
};
