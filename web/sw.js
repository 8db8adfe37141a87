// SPDX-License-Identifier: GPL-2.0-or-later
// The service worker: keeps the whole site, so that after the first visit the page starts
// without a network. A new build has a new cache name and replaces the old cache.
"use strict";
const CACHE = "qx-atomik-@CACHE_VERSION@";
const FILES = [
@SITE_FILES@
];

self.addEventListener("install", event => {
  // Asked again of the server (an unchanged file costs a short answer), never taken unseen
  // from the browser's cache, which may hold a file of an older build.
  event.waitUntil(caches.open(CACHE)
    .then(cache => cache.addAll(FILES.map(file => new Request(file, {cache: "no-cache"}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith("qx-atomik-") && name !== CACHE)
                                    .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(request, {ignoreSearch: true}))
    .then(kept => kept || fetch(request)));
});
