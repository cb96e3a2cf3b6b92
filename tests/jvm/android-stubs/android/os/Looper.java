// Stand-in for the Android class, for running the real host activity in a desktop JVM.
package android.os;

public class Looper {
    private static final Looper MAIN = new Looper();

    public static Looper getMainLooper() {
        return MAIN;
    }
}
