// emscripten library additions of the browser build. SDL 2.26 calls dynCall from its audio
// code; emscripten 3.1.6 no longer includes it by default, so a function that depends on it
// is always included (-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=dl_web_keep).
mergeInto(LibraryManager.library, {
  dl_web_keep__deps: ['$dynCall'],
  dl_web_keep: function () {},

  // Offers the file at `path` in the virtual file system as a PNG download named `name`
  // (the exported drawings). Returns 1 when the browser was handed the file, 0 when not.
  dl_web_download__deps: ['$FS'],
  dl_web_download: function (pathPtr, namePtr) {
    try {
      var bytes = FS.readFile(UTF8ToString(pathPtr));
      var url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
      var link = document.createElement('a');
      link.href = url;
      link.download = UTF8ToString(namePtr);
      link.style.display = 'none';
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
      return 1;
    } catch (e) {
      console.warn('drawing lessons: the download failed', e);
      return 0;
    }
  },
});
