// Stand-in for the Android class, for running the real host activity in a desktop JVM.
package android.os;

public class Build {
    public static class VERSION {
        // A test may set another level.
        public static int SDK_INT = 34;
    }
}
