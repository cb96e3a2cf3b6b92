// Stand-in for the Android class: posted work waits until the test runs it, as work posted
// to the UI thread runs later, on another thread.
package android.os;

import java.util.ArrayList;

public class Handler {
    private static final ArrayList<Runnable> posted = new ArrayList<>();

    public Handler(Looper looper) {
    }

    public boolean post(Runnable work) {
        synchronized (posted) {
            posted.add(work);
        }
        return true;
    }

    // Runs the work posted so far and returns how much there was.
    public static int runPosted() {
        ArrayList<Runnable> work;
        synchronized (posted) {
            work = new ArrayList<>(posted);
            posted.clear();
        }
        for (Runnable r : work) {
            r.run();
        }
        return work.size();
    }
}
