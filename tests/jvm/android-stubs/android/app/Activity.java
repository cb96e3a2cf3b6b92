// Stand-in for the Android class, for running the real host activity in a desktop JVM.
package android.app;

import android.content.ContentResolver;
import android.content.Intent;
import android.os.Bundle;

public class Activity {
    // The last intent started, for the test to read.
    public Intent lastStarted;
    public final ContentResolver resolver = new ContentResolver();

    public ContentResolver getContentResolver() {
        return resolver;
    }

    protected void onCreate(Bundle savedInstanceState) {
    }

    protected void onDestroy() {
    }

    public void startActivity(Intent intent) {
        lastStarted = intent;
    }
}
