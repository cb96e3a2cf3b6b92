// Stand-in for the Android class: keeps the lines for the test.
package android.util;

import java.util.ArrayList;

public class Log {
    public static final ArrayList<String> lines = new ArrayList<>();

    public static int i(String tag, String message) {
        lines.add(tag + ": " + message);
        return 0;
    }

    public static int w(String tag, String message) {
        lines.add(tag + ": " + message);
        return 0;
    }

    public static int w(String tag, String message, Throwable error) {
        lines.add(tag + ": " + message);
        return 0;
    }

    public static int count() {
        return lines.size();
    }
}
