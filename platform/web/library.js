// emscripten library additions of the browser build. SDL 2.26 calls dynCall from its audio
// code; emscripten 3.1.6 no longer includes it by default, so a function that depends on it
// is always included (-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=dl_web_keep).
mergeInto(LibraryManager.library, {
  dl_web_keep__deps: ['$dynCall'],
  dl_web_keep: function () {},
});
