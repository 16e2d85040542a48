// SPDX-License-Identifier: MIT
// A static host on 127.0.0.1 that serves a deployed site as the hosts players use do, by
// its caching: "heuristic" (no caching headers, the deploy's Last-Modified, so a browser
// keeps a file fresh for a tenth of its age), "max-age" (Cache-Control: max-age=600),
// "no-cache" (Cache-Control: no-cache) and "etag" (a strong ETag of the file's bytes and
// 304 to a request that has it). It can fail one file (wrong bytes, an error status, or a
// connection dropped half way through), be slow, hold a request until released, and go
// away and come back on the same port (the same origin).
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import crypto from "node:crypto";
import { types } from "./content_types.mjs";

export async function host() {
  let root = null;
  let deployed = new Date();
  let caching = "max-age";
  let failing = null; // { file, how: "wrong" | "status" | "drop" }
  let delay_ms = 0;
  const held = [];
  const sockets = new Set();
  const requests = [];

  function headers_for(file, bytes) {
    const headers = { "Content-Type": types[path.extname(file)] || "application/octet-stream" };
    const modified = deployed.toUTCString();
    if (caching === "heuristic") headers["Last-Modified"] = modified;
    if (caching === "max-age") Object.assign(headers, { "Cache-Control": "max-age=600", "Last-Modified": modified });
    if (caching === "no-cache") Object.assign(headers, { "Cache-Control": "no-cache", "Last-Modified": modified });
    if (caching === "etag")
      headers.ETag = `"${crypto.createHash("sha256").update(bytes).digest("hex").slice(0, 32)}"`;
    return headers;
  }
  // Whether a conditional request names the file as the browser has it.
  function not_modified(request, headers) {
    if (headers.ETag) return request.headers["if-none-match"] === headers.ETag;
    const since = request.headers["if-modified-since"];
    return !!(headers["Last-Modified"] && since && Date.parse(since) >= Date.parse(headers["Last-Modified"]));
  }

  function answer(request, response) {
    const name = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    requests.push(name);
    if (name === "/hold") {
      held.push(response);
      return;
    }
    const file = path.join(root, name === "/" ? "index.html" : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    let bytes = fs.readFileSync(file);
    const headers = headers_for(file, bytes);
    const fails = failing && name === "/" + failing.file;
    if (fails && failing.how === "status") {
      response.writeHead(503, { "Content-Type": "text/plain" }).end("Service Unavailable");
      return;
    }
    if (fails && failing.how === "wrong") {
      bytes = Buffer.from(bytes);
      bytes[bytes.length >> 1] ^= 0x20;
    }
    if (!fails && not_modified(request, headers)) {
      response.writeHead(304, headers).end();
      return;
    }
    headers["Content-Length"] = bytes.length;
    response.writeHead(200, headers);
    if (fails && failing.how === "drop") {
      response.write(bytes.subarray(0, bytes.length >> 1));
      setTimeout(() => request.socket.destroy(), 50);
      return;
    }
    response.end(bytes);
  }

  const server = http.createServer((request, response) => {
    if (delay_ms && !request.url.startsWith("/hold")) setTimeout(() => answer(request, response), delay_ms);
    else answer(request, response);
  });
  server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const port = server.address().port;

  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    // The site in dir is what the host serves from now on, deployed at the given time.
    deploy(dir, at = new Date()) {
      root = path.resolve(dir);
      deployed = new Date(Math.floor(at.getTime() / 1000) * 1000);
    },
    caching(kind) { caching = kind; },
    // The file (its path in the site) fails as told, until fail(null).
    fail(file, how) { failing = file ? { file, how } : null; },
    slow(ms) { delay_ms = ms; },
    // Answers every request for /hold made so far.
    release() {
      for (const response of held.splice(0)) response.writeHead(200, { "Content-Type": "text/plain" }).end("go");
    },
    // Gone: no connection is taken, none held stays open.
    async down() {
      await new Promise((resolve) => {
        server.close(resolve);
        for (const socket of sockets) socket.destroy();
      });
    },
    up() { return new Promise((resolve) => server.listen(port, "127.0.0.1", resolve)); },
    close() {
      server.close();
      for (const socket of sockets) socket.destroy();
    },
  };
}
