// Stand-in for the Android class, for running the real host activity in a desktop JVM.
package android.content;

public class ActivityNotFoundException extends RuntimeException {
    private static final long serialVersionUID = 1L;
}
