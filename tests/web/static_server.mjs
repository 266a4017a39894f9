// A plain static file server for the web edition's folder, bound to
// 127.0.0.1: what any web host would do, and no more. Used by tools/web
// and by the browser tests. Serves no name that begins with a point and
// nothing outside its folder.
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const Types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.png': 'image/png', '.kvn': 'application/octet-stream',
};

// Resolves the URL's path inside root; null when it leaves root or names
// a hidden file.
function fileOf(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://x').pathname);
  } catch {
    return null;
  }
  if (path.endsWith('/')) path += 'index.html';
  if (path.split('/').some(part => part.startsWith('.'))) return null;
  const file = normalize(join(root, path));
  return file.startsWith(normalize(root) + sep) ? file : null;
}

// Starts serving root on 127.0.0.1:port (0: any free port). Resolves to
// the server once it listens; server.address().port is the port.
export function serveFolder(root, port) {
  const server = createServer(async (request, response) => {
    const file = fileOf(root, request.url);
    try {
      if (!file || !(await stat(file)).isFile()) throw new Error('not found');
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': Types[extname(file).toLowerCase()] || 'application/octet-stream',
                                'Cache-Control': 'no-cache' });
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('Not found\n');
    }
  });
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
