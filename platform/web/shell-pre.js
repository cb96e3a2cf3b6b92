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

// The download packs beyond the first (packs/NAME.data and NAME.js, emscripten's file
// packager's, made by platform/web/packs.mjs), asked for by the game (WebPacks.cpp): in the
// background one at a time, in the order asked; an urgent one (a screen waits for it) at
// once. The page fetches the data itself, so that a failed download is tried again, and
// hands it to the packager's script through getPreloadedPackage; the script writes the files
// under /resources. dlPacks.log keeps what happened, for the page's test.
Module['dlPacks'] = {
  state: {},   // name: 'loading', 'ready' or 'failed' (waiting to be tried again)
  urgent: {},
  tries: {},
  queue: [],
  active: 0,
  data: {},    // 'NAME.data': the downloaded bytes, until the packager's script takes them
  log: [],
  kPackSeconds: 120,
  ready: function (name) { return this.state[name] === 'ready'; },
  want: function (name, urgent) {
    var state = this.state[name];
    if (urgent) this.urgent[name] = true;
    if (state === 'ready' || state === 'loading') return;
    if (state !== 'failed' && urgent) {
      this.queue = this.queue.filter(function (n) { return n !== name; });
      this.load(name);
      return;
    }
    if (this.queue.indexOf(name) < 0) this.queue.push(name);
    this.pump();
  },
  pump: function () {
    while (this.active === 0 && this.queue.length) {
      var name = this.queue.shift();
      if (!this.state[name]) this.load(name);
    }
  },
  load: function (name) {
    var packs = this;
    packs.state[name] = 'loading';
    packs.active++;
    packs.log.push('start ' + name);
    // A download that stalls is given up after kPackSeconds and tried again.
    var abort = typeof AbortController === 'function' ? new AbortController() : null;
    var timer = abort && setTimeout(function () { abort.abort(); }, packs.kPackSeconds * 1000);
    fetch('packs/' + name + '.data', abort ? { signal: abort.signal } : {}).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).finally(function () { clearTimeout(timer); }).then(function (bytes) {
      packs.data[name + '.data'] = bytes;
      return new Promise(function (done, failed) {
        var script = document.createElement('script');
        script.src = 'packs/' + name + '.js';
        script.onload = function () {
          script.remove();
          // The script takes the bytes as it runs; left over, it did not run its files in.
          if (packs.data[name + '.data']) failed(new Error('its file list did not run'));
          else done(bytes.byteLength);
        };
        script.onerror = function () { script.remove(); failed(new Error('its file list could not be loaded')); };
        document.head.appendChild(script);
      });
    }).then(function (size) {
      packs.state[name] = 'ready';
      packs.log.push('ready ' + name);
      console.log('web: the pack "' + name + '" is in (' + size + ' bytes)');
    }, function (error) {
      delete packs.data[name + '.data'];
      var tries = packs.tries[name] = (packs.tries[name] || 0) + 1;
      var seconds = Math.min(30, Math.pow(2, tries - 1));
      packs.state[name] = 'failed';
      packs.log.push('failed ' + name);
      console.warn('web: the pack "' + name + '" could not be downloaded (' + (error && error.message || error) +
                   '); trying again in ' + seconds + ' s');
      setTimeout(function () {
        delete packs.state[name];
        packs.want(name, !!packs.urgent[name]);
      }, seconds * 1000);
    }).then(function () {
      packs.active--;
      packs.pump();
    });
  },
};
Module['getPreloadedPackage'] = function (remoteName) {
  var packs = Module['dlPacks'];
  var bytes = packs.data[remoteName];
  delete packs.data[remoteName];
  return bytes || null;
};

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
