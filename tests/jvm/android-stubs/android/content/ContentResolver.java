// Stand-in for the Android class, for running the real host activity in a desktop JVM: it
// keeps what was inserted and the bytes written to it, for the test to read.
package android.content;

import android.net.Uri;

import java.io.ByteArrayOutputStream;
import java.io.FileNotFoundException;
import java.io.OutputStream;

public class ContentResolver {
    public ContentValues lastInserted;
    public final ByteArrayOutputStream written = new ByteArrayOutputStream();

    public Uri insert(Uri collection, ContentValues values) {
        lastInserted = values;
        return Uri.parse(collection.text + "/1");
    }

    public OutputStream openOutputStream(Uri uri) throws FileNotFoundException {
        return written;
    }
}
