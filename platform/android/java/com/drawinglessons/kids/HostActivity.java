// The app's host activity: starts the native game library and offers it the services it
// cannot reach itself, as static methods called over JNI from the game's render thread.
// Their names and signatures are fixed by the native side (game/host/):
//   static String getLanguage()           the device language, a two-letter code such as "en"
//   static void   openURL(String address) opens the address in the browser or the store app
//   static void   displayInterstitial()   shows an interstitial ad if one is ready
// The class path (package + class name) is the build setting DL_HOST_CLASS_PATH; the
// native build checks that this file still declares it.
package com.drawinglessons.kids;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.net.Uri;
import android.os.Bundle;
import android.os.Handler;
import android.os.Looper;
import android.util.Log;

import java.util.Locale;

public class HostActivity extends Activity {
    private static final String TAG = "HostActivity";

    // Whatever shows interstitial ads in this build; none means requests are only logged.
    public interface InterstitialSource {
        void showIfReady(Activity activity);
    }

    private static volatile HostActivity current;
    private static volatile InterstitialSource interstitials;
    private static final Handler uiThread = new Handler(Looper.getMainLooper());

    static {
        // Runs the native entry point (JNI_OnLoad) on this thread.
        System.loadLibrary("drawinglessons");
    }

    public static void setInterstitialSource(InterstitialSource source) {
        interstitials = source;
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        current = this;
    }

    @Override
    protected void onDestroy() {
        if (current == this) {
            current = null;
        }
        super.onDestroy();
    }

    public static String getLanguage() {
        return Locale.getDefault().getLanguage();
    }

    // Called on the render thread: the activity is touched on the UI thread only.
    public static void openURL(final String address) {
        uiThread.post(new Runnable() {
            @Override
            public void run() {
                HostActivity activity = current;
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
                HostActivity activity = current;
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
