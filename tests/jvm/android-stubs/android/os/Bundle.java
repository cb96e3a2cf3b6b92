// Stand-in for the Android class, for running the real host activity in a desktop JVM.
package android.os;

public class Bundle {
}
