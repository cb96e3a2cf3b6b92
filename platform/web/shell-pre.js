// Runs before the game's code, on the page and in each of its worker threads (where
// worker.js has set Module.ENVIRONMENT_IS_PTHREAD first).
var dlOnPage = typeof window === 'object' && !Module['ENVIRONMENT_IS_PTHREAD'];

// The page's address query is the game's command line: ?open=menu&seed=3 gives
// --open menu --seed 3 (a key without a value gives the bare option).
if (dlOnPage) {
  Module['arguments'] = Module['arguments'] || [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    Module['arguments'].push('--' + key);
    if (value !== '') Module['arguments'].push(value);
  });
}

// The writable folder /data lives in the browser's IndexedDB (IDBFS): filled from it
// before main() runs, written back by Module.dlFiles.sync() (called by WebFiles after a
// frame in which the folder changed). dlFiles counts syncs and failed ones for the page
// and its tests.
Module['dlFiles'] = {
  busy: false,
  again: false,
  loaded: false,
  failed: false,
  syncs: 0,
  errors: 0,
  sync: function () {
    var files = Module['dlFiles'];
    if (files.busy) { files.again = true; return; }
    files.busy = true;
    FS.syncfs(false, function (err) {
      files.busy = false;
      if (err) {
        // WebFiles syncs again on its next frame.
        files.errors++;
        files.failed = true;
        console.warn('web: saving to the browser storage failed, trying again: ' + err);
      } else files.syncs++;
      if (files.again) { files.again = false; files.sync(); }
    });
  },
};
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  if (!dlOnPage) return;
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('dl-data');
  FS.syncfs(true, function (err) {
    // Without browser storage (a private window may refuse it) the game still runs;
    // its drawings then last as long as the page.
    if (err) console.warn('web: the browser storage could not be read: ' + err);
    Module['dlFiles'].loaded = true;
    removeRunDependency('dl-data');
  });
});

// SDL 2.26 asks emscripten for this helper, which emscripten 3.1.6 lacks. Browsers start
// an AudioContext suspended; it may start only after the first tap, click or key.
function autoResumeAudioContext(ctx, elements) {
  if (typeof document === 'undefined') return;
  if (!elements) elements = [document, document.getElementById('canvas')];
  var types = ['keydown', 'mousedown', 'touchstart', 'touchend', 'pointerdown'];
  var resume = function () {
    if (ctx.state !== 'suspended') { done(); return; }
    ctx.resume().then(function () { if (ctx.state === 'running') done(); }, function () {});
  };
  var done = function () {
    elements.forEach(function (element) {
      if (element) types.forEach(function (type) { element.removeEventListener(type, resume, true); });
    });
  };
  elements.forEach(function (element) {
    if (element) types.forEach(function (type) { element.addEventListener(type, resume, true); });
  });
}
