// Aquaturn's service worker: keeps this version of the game so it starts and plays offline.
// The build writes the version (a digest of the files below) and the file list.
const VERSION = "@VERSION@";
const CACHE = "aquaturn-" + VERSION;
const FILES = [
@FILES@];

self.addEventListener("install", (event) => {
  // Fetched past the HTTP cache, so the new version is not mixed with pieces of the old one.
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: "reload"}))))
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("aquaturn-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The page itself answers to any query (?test=1 and such).
  const key = request.mode === "navigate" ? "./index.html" : request;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(key, {ignoreSearch: request.mode === "navigate"}))
      .then((hit) => hit || fetch(request)));
});
