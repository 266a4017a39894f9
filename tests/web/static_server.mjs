// SPDX-License-Identifier: MIT
// The web edition's static file server, bound to 127.0.0.1: what a web
// host should do for the site, and no more. Used by tools/web and by the
// browser tests. Serves no name that begins with a point and nothing
// outside its folder; sends a file's .gz copy where the browser takes
// gzip; sends the page's Content-Security-Policy with every file; lets the
// browser keep a file for good when its address names the site's version
// (?v=...), and have it check every other file again (with an ETag).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8', '.kvn': 'application/octet-stream',
};

// The site's own scripts and the WebAssembly they load; nothing from
// elsewhere. The page's <meta> says the same.
export const ContentSecurityPolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
  "img-src 'self' data: blob:; connect-src 'self'; worker-src 'self'; manifest-src 'self'; object-src 'none'; " +
  "base-uri 'none'; form-action 'none'";

// Resolves the URL's path inside root; null when it leaves root or names
// a hidden file.
function fileOf(root, path) {
  try {
    path = decodeURIComponent(path);
  } catch {
    return null;
  }
  if (path.endsWith('/')) path += 'index.html';
  if (path.split('/').some(part => part.startsWith('.'))) return null;
  const file = normalize(join(root, path));
  return file.startsWith(normalize(root) + sep) ? file : null;
}

// The file to send for a request and how: its .gz copy when the browser
// takes gzip and the copy is there.
async function chooseBody(file, acceptEncoding) {
  if (/\bgzip\b/.test(acceptEncoding || '')) {
    try {
      if ((await stat(file + '.gz')).isFile()) return { path: file + '.gz', gzip: true };
    } catch {
      // no copy: the file itself
    }
  }
  return { path: file, gzip: false };
}

// Answers one request.
async function answer(root, request, response) {
  const url = new URL(request.url, 'http://x');
  const file = fileOf(root, url.pathname);
  if (!file || !(await stat(file)).isFile()) throw new Error('not found');
  const body = await chooseBody(file, request.headers['accept-encoding']);
  const info = await stat(body.path);
  const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${body.gzip ? '-gz' : ''}"`;
  const headers = {
    'Content-Type': Types[extname(file).toLowerCase()] || 'application/octet-stream',
    'Content-Security-Policy': ContentSecurityPolicy,
    'X-Content-Type-Options': 'nosniff',
    'Cache-Control': url.searchParams.has('v') ? 'public, max-age=31536000, immutable' : 'no-cache',
    'ETag': tag,
    'Vary': 'Accept-Encoding',
  };
  if (body.gzip) headers['Content-Encoding'] = 'gzip';
  if (request.headers['if-none-match'] === tag) {
    response.writeHead(304, headers);
    response.end();
    return;
  }
  const bytes = await readFile(body.path);
  headers['Content-Length'] = bytes.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : bytes);
}

// Starts serving root on 127.0.0.1:port (0: any free port). Resolves to
// the server once it listens; server.address().port is the port.
// server.requests counts the requests answered.
export function serveFolder(root, port) {
  const server = createServer(async (request, response) => {
    server.requests += 1;
    try {
      await answer(root, request, response);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain', 'Content-Security-Policy': ContentSecurityPolicy });
      response.end('Not found\n');
    }
  });
  server.requests = 0;
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

// Run as a program: node static_server.mjs FOLDER PORT
if (process.argv[1] && import.meta.url.endsWith(process.argv[1].split(sep).pop())) {
  const [root, port] = process.argv.slice(2);
  serveFolder(root, Number(port)).then(
    server => console.log(`Korvane's web edition: http://127.0.0.1:${server.address().port}/  (Ctrl+C stops)`),
    error => {
      console.error(`web: cannot serve on 127.0.0.1:${port}: ${error.message}`);
      process.exit(1);
    });
}
