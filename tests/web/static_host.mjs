// SPDX-License-Identifier: MIT
// The site served as a common static host serves it: every file with Cache-Control
// max-age=600, a Last-Modified and an ETag (a 304 for a request that already has it), and the
// compressible ones gzipped for a browser that accepts it.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import crypto from "node:crypto";

import { types } from "./content_types.mjs";
// PNG is compressed already.
const compressible = new Set([".html", ".js", ".wasm", ".data", ".css", ".webmanifest", ".txt"]);

// Resolves to { server, url } for the directory on a free port of 127.0.0.1.
export function serve_static(dir) {
  const root = path.resolve(dir);
  const gzipped = new Map();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found");
      return;
    }
    const stat = fs.statSync(file);
    const ext = path.extname(file);
    const gzip = compressible.has(ext) && /\bgzip\b/.test(request.headers["accept-encoding"] || "");
    const key = `${file}:${stat.mtimeMs}`;
    let body = fs.readFileSync(file);
    if (gzip) {
      if (!gzipped.has(key)) gzipped.set(key, zlib.gzipSync(body, { level: 6 }));
      body = gzipped.get(key);
    }
    const etag = `"${crypto.createHash("sha1").update(body).digest("hex").slice(0, 16)}"`;
    const headers = {
      "Content-Type": types[ext] || "application/octet-stream",
      "Cache-Control": "max-age=600",
      "Last-Modified": stat.mtime.toUTCString(),
      ETag: etag,
      Vary: "Accept-Encoding",
    };
    if (request.headers["if-none-match"] === etag) {
      response.writeHead(304, headers).end();
      return;
    }
    if (gzip) headers["Content-Encoding"] = "gzip";
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () =>
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}
