// The services the game cannot reach itself, as static methods of this one class, called
// over JNI from the game's render thread. Their names and signatures are fixed by the native
// side (game/host/):
//   static String getLanguage()           the device language, a two-letter code such as "en"
//   static void   openURL(String address) opens the address in the browser or the store app
//   static void   displayInterstitial()   shows an interstitial ad if one is ready
// They live beside the activity rather than in it: SDL's activity, which HostActivity
// extends, has a static openURL(String) of its own returning int, and Java lets no
// subclass declare one returning void. The class path (package + class name) is the build
// setting DL_HOST_CLASS_PATH; the native build checks that this file still declares it.
package com.drawinglessons.kids;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.os.Handler;
import android.os.Looper;
import android.util.Log;

import java.util.Locale;

public final class HostServices {
    private static final String TAG = "HostServices";

    // Whatever shows interstitial ads in this build; none means requests are only logged.
    public interface InterstitialSource {
        void showIfReady(Activity activity);
    }

    private static volatile Activity current;
    private static volatile InterstitialSource interstitials;
    private static final Handler uiThread = new Handler(Looper.getMainLooper());

    private HostServices() {
    }

    public static void setInterstitialSource(InterstitialSource source) {
        interstitials = source;
    }

    // The activity the services act in, from its onCreate until its onDestroy.
    static void attach(Activity activity) {
        current = activity;
    }

    static void detach(Activity activity) {
        if (current == activity) {
            current = null;
        }
    }

    public static String getLanguage() {
        return Locale.getDefault().getLanguage();
    }

    // Called on the render thread: the activity is touched on the UI thread only.
    public static void openURL(final String address) {
        uiThread.post(new Runnable() {
            @Override
            public void run() {
                Activity activity = current;
                if (activity == null || address == null) {
                    return;
                }
                try {
                    activity.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(address)));
                } catch (ActivityNotFoundException e) {
                    Log.w(TAG, "nothing can open " + address, e);
                }
            }
        });
    }

    public static void displayInterstitial() {
        uiThread.post(new Runnable() {
            @Override
            public void run() {
                Activity activity = current;
                InterstitialSource source = interstitials;
                if (activity == null) {
                    return;
                }
                if (source == null) {
                    Log.i(TAG, "interstitial requested; no ad source in this build");
                    return;
                }
                source.showIfReady(activity);
            }
        });
    }
}
