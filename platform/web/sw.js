// The page's service worker: the game's files kept in the browser by content hash, so that
// a reload or a later visit downloads nothing unchanged and the game starts offline; and
// the two headers that make the page cross-origin isolated (its worker threads share
// memory with it), added here so that the game runs from any static host.
//
// scripts/build-web.sh writes this file into the build with kBuild (a hash of the whole
// file list) and kFiles (each file's SHA-256) filled in: a new build is a new worker. The
// cache holds content under its hash, so the files a new build did not change are never
// downloaded again; the ones it no longer has are dropped when it takes over.
const kBuild = '__DL_BUILD__';
const kFiles = __DL_FILES__;
const kCache = 'drawing-lessons';
const kPage = 'drawing-lessons.html';

// Cache keys name the content, not the address: the same bytes under the same key in
// every build.
const keyOf = (hash) => new URL('content/' + hash, self.registration.scope).href;

function isolated(response) {
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('install', () => self.skipWaiting());

// Entries of earlier builds whose content this build no longer has go; the rest stay.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const wanted = new Set(Object.values(kFiles).map(keyOf));
    const cache = await caches.open(kCache);
    for (const request of await cache.keys()) if (!wanted.has(request.url)) await cache.delete(request);
    await self.clients.claim();
  })());
});

// A file of this build: from the cache when its content is there, else from the host
// (at its address with the hash, past any HTTP cache) and kept.
async function fromCacheOrHost(name, hash) {
  const cache = await caches.open(kCache);
  const cached = await cache.match(keyOf(hash));
  if (cached) return cached;
  const response = await fetch(new URL(name + '?h=' + hash, self.registration.scope), { cache: 'no-store' });
  if (response.ok) await cache.put(keyOf(hash), response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || kPage;
  const hash = kFiles[name];
  event.respondWith((async () => (hash ? isolated(await fromCacheOrHost(name, hash)) : isolated(await fetch(request))))());
});
