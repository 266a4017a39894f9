// SPDX-License-Identifier: MIT
// Korvane's offline copy: a service worker that keeps the site's files
// (the list and the version are written in at build time), answers from
// them when the network does not, and, when a new version of the site
// comes, keeps its files instead and drops the old ones.
'use strict';

const Version = '@SITE_VERSION@';
const Kept = 'korvane-' + Version;
const Files = [@SITE_FILES@];

// Keeps every file of this version, then takes over at once.
self.addEventListener('install', event => {
  event.waitUntil(caches.open(Kept).then(cache => cache.addAll(Files)).then(() => self.skipWaiting()));
});

// Drops the files of every other version.
self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith('korvane-') && name !== Kept).map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page itself from the network first (so that a new version is seen
// at the next visit), the kept one without a network; every other file of
// the site from the kept ones first: their addresses carry the version.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.match('./', { ignoreSearch: true })));
    return;
  }
  event.respondWith(caches.match(request).then(kept => kept || fetch(request)));
});
