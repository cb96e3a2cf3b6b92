// The services the game cannot reach itself, as static methods of this one class, called
// over JNI from the game's render thread. Their names and signatures are fixed by the native
// side (game/host/):
//   static String getLanguage()           the device language, a two-letter code such as "en"
//   static void   openURL(String address) opens the address in the browser or the store app
//   static void   displayInterstitial()   shows an interstitial ad if one is ready
//   static String exportPicture(String path, String number)
//                                         copies a saved drawing into the device's pictures
//                                         ("Pictures/Drawing Lessons", never moving the
//                                         drawing) and offers to share it; answers where it
//                                         went, or "" when it could not
// They live beside the activity rather than in it: SDL's activity, which HostActivity
// extends, has a static openURL(String) of its own returning int, and Java lets no
// subclass declare one returning void. The class path (package + class name) is the build
// setting DL_HOST_CLASS_PATH; the native build checks that this file still declares it.
package com.drawinglessons.kids;

import android.app.Activity;
import android.content.ActivityNotFoundException;
import android.content.ContentValues;
import android.content.Intent;
import android.net.Uri;
import android.os.Build;
import android.os.Handler;
import android.os.Looper;
import android.provider.MediaStore;
import android.util.Log;

import java.io.FileInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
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

    // The shared pictures' folder, below the device's Pictures.
    static final String EXPORT_FOLDER = "Pictures/Drawing Lessons";

    // Called on the render thread. The copy goes through the media store, which needs no
    // permission from Android 10 on; older devices keep their drawings inside the game.
    public static String exportPicture(String path, String number) {
        Activity activity = current;
        if (activity == null || path == null || number == null) {
            return "";
        }
        if (Build.VERSION.SDK_INT < 29) {
            Log.w(TAG, "exporting needs Android 10 or later");
            return "";
        }
        try (InputStream in = new FileInputStream(path)) {
            ContentValues values = new ContentValues();
            values.put(MediaStore.MediaColumns.DISPLAY_NAME, "Drawing " + number + ".png");
            values.put(MediaStore.MediaColumns.MIME_TYPE, "image/png");
            values.put(MediaStore.MediaColumns.RELATIVE_PATH, EXPORT_FOLDER);
            final Uri copy = activity.getContentResolver().insert(MediaStore.Images.Media.EXTERNAL_CONTENT_URI, values);
            if (copy == null) {
                Log.w(TAG, "the media store took no copy of " + path);
                return "";
            }
            try (OutputStream out = activity.getContentResolver().openOutputStream(copy)) {
                if (out == null) {
                    return "";
                }
                byte[] buffer = new byte[64 * 1024];
                for (int n = in.read(buffer); n > 0; n = in.read(buffer)) {
                    out.write(buffer, 0, n);
                }
            }
            uiThread.post(new Runnable() {
                @Override
                public void run() {
                    Activity shown = current;
                    if (shown == null) {
                        return;
                    }
                    Intent send = new Intent(Intent.ACTION_SEND).setType("image/png");
                    send.putExtra(Intent.EXTRA_STREAM, copy);
                    send.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
                    try {
                        shown.startActivity(Intent.createChooser(send, null));
                    } catch (ActivityNotFoundException e) {
                        Log.w(TAG, "nothing can share the picture", e);
                    }
                }
            });
            return EXPORT_FOLDER;
        } catch (IOException | RuntimeException e) {
            Log.w(TAG, "the picture " + path + " could not be exported", e);
            return "";
        }
    }
}
