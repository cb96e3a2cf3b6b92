// The app's one activity: SDL's Android activity, which gives the game its surface, GL
// context, input, lifecycle and asset access. It loads SDL and the game library (whose
// entry point, JNI_OnLoad, runs on the UI thread as it loads) and then runs the game's
// SDL_main on SDL's own thread, the game's render thread. The Back key reaches the game as
// a key (SDLK_AC_BACK; the game's SDL start-up traps it). The services the game asks of
// the host are HostServices', which act in this activity while it exists.
package com.drawinglessons.kids;

import android.os.Bundle;

import org.libsdl.app.SDLActivity;

public class HostActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "drawinglessons"};
    }

    @Override
    protected String getMainSharedObject() {
        return "libdrawinglessons.so";
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        HostServices.attach(this);
    }

    @Override
    protected void onDestroy() {
        HostServices.detach(this);
        super.onDestroy();
    }
}
