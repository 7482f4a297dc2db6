// SPDX-License-Identifier: MIT
// A static file server on the loopback address, for the built page. It
// serves as a common web host does: text and WebAssembly gzipped when the
// browser accepts it, kept in the browser's cache to be checked again
// (no-cache, with an ETag). It counts the whole files it sent, and their
// bytes, by path.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
const COMPRESSED = new Set(['.html', '.js', '.css', '.wasm', '.webmanifest']);

// Resolves to { url, close, sent, bytes } once listening on 127.0.0.1 at a
// free port; sent maps each file's path to the times it was sent whole,
// bytes to the bytes that took (compressed where it was).
export function serve(folder) {
  const root = path.resolve(folder);
  const sent = new Map(), bytes = new Map();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end('not found');
      return;
    }
    const body = fs.readFileSync(file);
    const etag = `"${crypto.createHash('sha256').update(body).digest('hex').slice(0, 16)}"`;
    const headers = {
      'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      'Cache-Control': 'no-cache',
      ETag: etag,
    };
    if (request.headers['if-none-match'] === etag) {
      response.writeHead(304, headers).end();
      return;
    }
    const relative = path.relative(root, file);
    sent.set(relative, (sent.get(relative) ?? 0) + 1);
    const gzip = COMPRESSED.has(path.extname(file)) && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '');
    const payload = gzip ? zlib.gzipSync(body, { level: 9 }) : body;
    bytes.set(relative, (bytes.get(relative) ?? 0) + payload.length);
    response.writeHead(200, gzip ? { ...headers, 'Content-Encoding': 'gzip', Vary: 'Accept-Encoding' } : headers);
    response.end(payload);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        sent,
        bytes,
        // Open keep-alive connections too: a stopped server answers nothing.
        close: () => new Promise((done) => {
          server.close(done);
          server.closeAllConnections();
        }),
      });
    });
  });
}
