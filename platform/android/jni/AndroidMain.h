// What the Android library's two entry points share: the application object that the
// library's load (JNI_OnLoad) creates and SDL's main (SDL_main) then runs.
#pragma once

class AppDelegate;

// The application object, created once when the library loads; null before that.
AppDelegate* androidApplication();
