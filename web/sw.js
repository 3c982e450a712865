// Aquaturn's service worker: keeps this version of the game so it starts and plays offline.
// The build writes the version (a digest of the files below) and the file lists.
const VERSION = "@VERSION@";
const CACHE = "aquaturn-" + VERSION;
// What every player needs, then each build's own files: the page runs the vector build where
// these probes validate, the plain one where only the exceptions' probe does (nothing where that
// fails: the browser is too old), and the worker keeps the same one, so a player downloads one
// build. Should the page ever ask for the other, it is kept when first fetched, as are the icons
// that only an installing browser asks for.
const COMMON = [
@COMMON_FILES@];
// Registered as sw.js?test=1 by a page opened with ?test=1, which runs each build's test build.
const TEST = new URL(self.location.href).searchParams.get("test") === "1";
const BUILDS = TEST ? {
  simd: [@SIMD_TEST_FILES@],
  plain: [@PLAIN_TEST_FILES@],
} : {
  simd: [@SIMD_FILES@],
  plain: [@PLAIN_FILES@],
};
const build = (() => {
  try {
    if (!WebAssembly.validate(new Uint8Array([@EXCEPTIONS_PROBE@]))) return "";
    return WebAssembly.validate(new Uint8Array([@SIMD_PROBE@])) ? "simd" : "plain";
  } catch (e) {
    return "";
  }
})();
// The level editor's worker, kept when the editor first fetches it, like the other build.
const EDITOR = [@EDITOR_FILES@];
const FILES = COMMON.concat(BUILDS[build] || []);
// Kept when first fetched: the other build, the icons of an install, a right-to-left
// language's glyphs (fetched only when that language is chosen) and the level editor's files.
const LATER = new Set(BUILDS[build === "simd" ? "plain" : "simd"].concat([@INSTALL_FILES@], [@LAZY_FILES@], EDITOR)
  .map((f) => new URL(f, self.location).href));

self.addEventListener("install", (event) => {
  // Checked with the server past the HTTP cache, so the new version is not mixed with pieces of
  // the old one; a file the page has just downloaded comes back as "not modified", not twice.
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, {cache: "no-cache"}))))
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
    caches.open(CACHE).then((cache) => cache.match(key, {ignoreSearch: request.mode === "navigate"}).then((hit) => {
      if (hit) return hit;
      return fetch(request).then((response) => {
        if (response.ok && LATER.has(request.url)) cache.put(request, response.clone());
        return response;
      });
    })));
});
