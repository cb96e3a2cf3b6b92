// Stand-in for the Android class, for running the real host activity in a desktop JVM.
package android.content;

import java.util.HashMap;
import java.util.Map;

public class ContentValues {
    public final Map<String, String> values = new HashMap<>();

    public void put(String key, String value) {
        values.put(key, value);
    }
}
