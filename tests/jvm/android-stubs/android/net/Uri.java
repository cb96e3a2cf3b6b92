// Stand-in for the Android class, for running the real host activity in a desktop JVM.
package android.net;

public class Uri {
    public final String text;

    private Uri(String text) {
        this.text = text;
    }

    public static Uri parse(String text) {
        return new Uri(text);
    }
}
