// Stand-in for SDL's Android activity, for compiling and running the host activity in a
// desktop JVM: the members the host activity overrides, with SDL's signatures (SDL 2.26),
// and SDL's static openURL, which the host services must not be declared beside. Debian's
// SDL source package leaves SDL's Java sources out (its android-project folder).
package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

public class SDLActivity extends Activity {
    // The libraries onCreate loads, in order; SDL's default names SDL2 and "main".
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    protected String getMainSharedObject() {
        String[] libraries = getLibraries();
        return "lib" + libraries[libraries.length - 1] + ".so";
    }

    protected String getMainFunction() {
        return "SDL_main";
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {
        super.onDestroy();
    }

    public static int openURL(String url) {
        return -1;
    }
}
