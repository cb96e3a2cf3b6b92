// Serves the web build on the loopback address: `node platform/web/serve.mjs DIR [PORT]`
// (make web-serve), or startServer() from the browser test. The game's worker threads
// share memory with the page, which browsers allow only to cross-origin-isolated pages:
// every answer carries the two headers that make it so, unless `isolation` is false (a
// plain static host, where the page's service worker adds them). `requests` lists the
// paths asked for, in order, and `served` the files sent whole ({path, bytes}; a file
// unchanged since the browser's copy is answered 304 without it, as static hosts do).
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
};
const kPage = 'drawing-lessons.html';

export async function startServer({ root, port = 0, host = '127.0.0.1', isolation = true }) {
  const base = resolve(root);
  const requests = [];
  const served = [];
  const server = createServer(async (request, response) => {
    const headers = isolation
      ? { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp', 'Cache-Control': 'no-cache' }
      : { 'Cache-Control': 'no-cache' };
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    } catch {
      response.writeHead(400, headers).end('bad address\n');
      return;
    }
    requests.push(path);
    if (path === '/') path = '/' + kPage;
    const file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403, headers).end('outside the served folder\n');
      return;
    }
    try {
      const info = await stat(file);
      if (!info.isFile()) throw new Error('not a file');
      // As a static host does: a revalidation of an unchanged file is answered without it.
      headers.ETag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}"`;
      if (request.headers['if-none-match'] === headers.ETag) {
        response.writeHead(304, headers).end();
        return;
      }
      const body = await readFile(file);
      headers['Content-Type'] = kTypes[extname(file)] || 'application/octet-stream';
      response.writeHead(200, headers).end(body);
      served.push({ path, bytes: body.length });
    } catch {
      response.writeHead(404, headers).end('not found\n');
    }
  });
  await new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, host, ok);
  });
  const address = server.address();
  return { server, url: `http://${host}:${address.port}/`, requests, served };
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  const root = process.argv[2] || 'build/web';
  const port = Number(process.argv[3] || 8136);
  const { url } = await startServer({ root, port });
  console.log(`Drawing Lessons: ${url}${kPage} (Ctrl-C stops)`);
}
