// The host bridge against test host classes in a real JVM: one scenario per process.
// main() starts the JVM with the class folder given as --host-classes=DIR on its class path,
// or with --host-loader=DIR loads the host class through a class loader of its own over that
// folder, as an app's classes are loaded on Android. It connects the bridge to the VM through
// JniHostCalls; the tests then read the test host's counters over JNI.
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <thread>

#include "engine/base/Log.h"
#include "engine/host/HostCall.h"
#include "engine/host/jni/JniHostCalls.h"
#include "game/host/ExportPicture.h"
#include "game/host/HostActivity.h"
#include "game/host/PlatformSystem.h"
#include "game/host/ShowGoogleAdv.h"

namespace {

// Both are set once by main() before the tests run. The VM pointer may be used from any thread,
// but gEnv belongs to the main thread and must not be used in a worker.
JavaVM* gVm = nullptr;
JNIEnv* gEnv = nullptr;
jclass gHostClass = nullptr;  // global reference

// Must match the bridge's log line to the letter: tests count it, and one compares the whole
// message.
constexpr const char* kLookupFailed = "get java method error.";

// Checks for an exception after a JNI call, as JNI asks.
void expectNoPendingException() {
    // Most JNI functions must not be called while an exception is pending. ExceptionDescribe
    // prints the Java stack trace and clears the exception, so one failure does not spoil the
    // calls after it.
    if (gEnv->ExceptionCheck()) {
        gEnv->ExceptionDescribe();
        ADD_FAILURE() << "unexpected Java exception";
    }
}

// Passes a JNI call's result through after checking for an exception.
template <typename T>
T checked(T value) {
    // The argument has been evaluated by now, so the JNI call is over and its exception, if any,
    // is pending. This lets a call be wrapped in the middle of an expression.
    expectNoPendingException();
    return value;
}

// Hands out a new local reference that the caller deletes; the global one stays valid for the next
// call.
jclass hostClass() { return static_cast<jclass>(gEnv->NewLocalRef(gHostClass)); }

// Reads a static int of the host. The counts are not reset between tests, so a test that expects
// urlCalls to be 1 after its first address needs a process of its own.
int hostCounter(const char* field) {
    jclass cls = hostClass();
    jfieldID id = gEnv->GetStaticFieldID(cls, field, "I");
    // -1 for a field that was not found, so a misspelt name cannot pass for a count of 0.
    const int value = id ? gEnv->GetStaticIntField(cls, id) : -1;
    gEnv->DeleteLocalRef(cls);
    return value;
}

// A text field of the host (the last address it received...), as Java's UTF-16 text.
std::u16string hostText(const char* field) {
    jclass cls = hostClass();
    jfieldID id = gEnv->GetStaticFieldID(cls, field, "Ljava/lang/String;");
    auto text = static_cast<jstring>(gEnv->GetStaticObjectField(cls, id));
    std::u16string out;
    // A null field gives an empty text, the same as an empty Java string.
    if (text) {
        const jchar* units = gEnv->GetStringChars(text, nullptr);
        // The length counts UTF-16 units, so zero characters inside the text and surrogate pairs
        // are kept. The copy is made before the units are released.
        out.assign(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(gEnv->GetStringLength(text)));
        gEnv->ReleaseStringChars(text, units);
        gEnv->DeleteLocalRef(text);
    }
    gEnv->DeleteLocalRef(cls);
    return out;
}
std::u16string hostLastUrl() { return hostText("lastUrl"); }

// Whether the VM lists a live thread of that name (Thread.getAllStackTraces()).
bool vmHasThreadNamed(const std::string& name) {
    jclass threadClass = gEnv->FindClass("java/lang/Thread");
    jmethodID all = gEnv->GetStaticMethodID(threadClass, "getAllStackTraces", "()Ljava/util/Map;");
    jmethodID getName = gEnv->GetMethodID(threadClass, "getName", "()Ljava/lang/String;");
    // The map's keys are the live threads. JNI has no loop over a Java collection, so the key set
    // is turned into an array below.
    jobject map = checked(gEnv->CallStaticObjectMethod(threadClass, all));
    jclass mapClass = gEnv->FindClass("java/util/Map");
    jobject keys = checked(gEnv->CallObjectMethod(map, gEnv->GetMethodID(mapClass, "keySet", "()Ljava/util/Set;")));
    jclass setClass = gEnv->FindClass("java/util/Set");
    auto threads = static_cast<jobjectArray>(
        checked(gEnv->CallObjectMethod(keys, gEnv->GetMethodID(setClass, "toArray", "()[Ljava/lang/Object;"))));
    bool found = false;
    for (jsize i = 0; i < gEnv->GetArrayLength(threads); ++i) {
        jobject thread = gEnv->GetObjectArrayElement(threads, i);
        auto threadName = static_cast<jstring>(checked(gEnv->CallObjectMethod(thread, getName)));
        // Once the name is found no more names are converted, but the loop goes on so that each
        // thread's references are deleted.
        found = found || engine::javaStringToUtf8(gEnv, threadName) == name;
        gEnv->DeleteLocalRef(threadName);
        gEnv->DeleteLocalRef(thread);
    }
    // The main thread calls from native code, with no Java method whose return would free these
    // local references, so they are deleted by hand.
    for (jobject ref : {static_cast<jobject>(threads), static_cast<jobject>(setClass), keys,
                        static_cast<jobject>(mapClass), map, static_cast<jobject>(threadClass)}) {
        gEnv->DeleteLocalRef(ref);
    }
    EXPECT_EQ(gEnv->ExceptionCheck(), JNI_FALSE);
    return found;
}

}  // namespace

TEST(CompleteHost, GetInstanceTwiceGivesOneObjectAndOneLanguageQuery) {
    engine::ScopedLogCapture log;
    // A non-zero count here means the singleton was already made in this process, and the checks
    // below would say nothing.
    ASSERT_EQ(hostCounter("languageCalls"), 0);
    PlatformSystem* first = PlatformSystem::getInstance();
    ASSERT_NE(first, nullptr);
    // The language is asked for while the object is first made; the second getInstance() must
    // return the same pointer and leave the count at 1.
    EXPECT_EQ(hostCounter("languageCalls"), 1);
    EXPECT_EQ(PlatformSystem::getInstance(), first);
    EXPECT_EQ(hostCounter("languageCalls"), 1);
    EXPECT_EQ(log.count(kLookupFailed), 0u);
}

TEST(CompleteHost, NonAsciiAddressArrivesAsItsText) {
    // Two-, three- and four-byte UTF-8 sequences. The last one, U+1F600, is a surrogate pair in
    // Java, and JNI's NewStringUTF does not accept its four-byte form, so the bridge has to hand
    // over real UTF-16 text.
    PlatformSystem::getInstance()->onURL("https://example.org/f\xC3\xA4rg/\xE6\x97\xA5\xE6\x9C\xAC/\xF0\x9F\x98\x80?q=\xC3\xBC");
    EXPECT_EQ(hostCounter("urlCalls"), 1);
    EXPECT_EQ(hostLastUrl(), u"https://example.org/f\u00E4rg/\u65E5\u672C/\U0001F600?q=\u00FC");

    // Bytes that are not UTF-8 arrive as replacement characters instead of aborting the VM.
    PlatformSystem::getInstance()->onURL(std::string("https://example.org/\xFF\xC3", 22) + std::string(1, '\0') + "x");
    EXPECT_EQ(hostCounter("urlCalls"), 2);
    // The 22 bytes are the 20 of the address, then FF, which UTF-8 does not use, and C3, a lead
    // byte without its follower. Each becomes one U+FFFD; the zero byte stays a character and does
    // not end the text, so "x" still arrives.
    EXPECT_EQ(hostLastUrl(), std::u16string(u"https://example.org/\uFFFD\uFFFD") + char16_t(0) + u"x");
}

TEST(CompleteHost, ShowGoogleReachesDisplayInterstitial) {
    engine::ScopedLogCapture log;
    ShowGoogleAdv::showGoogle();
    ShowGoogleAdv::showGoogle();
    EXPECT_EQ(hostCounter("adCalls"), 2);
    // The ad request must not end up in the address method.
    EXPECT_EQ(hostCounter("urlCalls"), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST(CompleteHost, CallFromAnUnattachedThreadAttachesIt) {
    PlatformSystem* bridge = PlatformSystem::getInstance();
    // The name under which the bridge attaches a native thread to the VM; the test recognises the
    // worker by it.
    const std::string attachedName = "DrawingLessonsHostCall";
    ASSERT_FALSE(vmHasThreadNamed(attachedName));
    std::promise<void> called;
    // Holds the worker alive until the VM's thread list has been read. Inside this test the name
    // hides the checked() helper.
    std::promise<void> checked;
    std::thread worker([&] {
        bridge->onURL("https://example.org/from-a-worker");
        called.set_value();
        checked.get_future().wait();
    });
    called.get_future().wait();
    // Read between the two promises: after the worker's call and before it may end. The result is
    // kept and tested only once the worker has been joined.
    const bool attachedWhileRunning = vmHasThreadNamed(attachedName);
    checked.set_value();
    // The detaching happens as the thread ends, so the second look at the list has to come after
    // the join.
    worker.join();
    EXPECT_TRUE(attachedWhileRunning);
    // Detached when it ended: a dead thread left attached would stay listed.
    EXPECT_FALSE(vmHasThreadNamed(attachedName));
    EXPECT_EQ(hostCounter("urlCalls"), 1);
    EXPECT_EQ(hostLastUrl(), u"https://example.org/from-a-worker");
}

namespace {

// Plays the UI thread: runs the work posted to the Handler so far, on the calling thread, and
// returns how many pieces ran.
int runPostedUiWork() {
    jclass handler = gEnv->FindClass("android/os/Handler");
    const int count = checked(gEnv->CallStaticIntMethod(handler, gEnv->GetStaticMethodID(handler, "runPosted", "()I")));
    gEnv->DeleteLocalRef(handler);
    return count;
}

// The address of the last intent the activity started, empty if none.
std::u16string lastStartedAddress(jobject activity) {
    jclass activityClass = gEnv->FindClass("android/app/Activity");
    jclass intentClass = gEnv->FindClass("android/content/Intent");
    jclass uriClass = gEnv->FindClass("android/net/Uri");
    jobject intent = gEnv->GetObjectField(activity, gEnv->GetFieldID(activityClass, "lastStarted", "Landroid/content/Intent;"));
    std::u16string out;
    // No intent started yet gives an empty text. One that was started must carry an address, as
    // those made by onURL() do.
    if (intent) {
        jobject uri = gEnv->GetObjectField(intent, gEnv->GetFieldID(intentClass, "data", "Landroid/net/Uri;"));
        auto text = static_cast<jstring>(gEnv->GetObjectField(uri, gEnv->GetFieldID(uriClass, "text", "Ljava/lang/String;")));
        const jchar* units = gEnv->GetStringChars(text, nullptr);
        out.assign(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(gEnv->GetStringLength(text)));
        gEnv->ReleaseStringChars(text, units);
    }
    return out;
}

}  // namespace

TEST(RealHostActivity, AnswersTheBridgeOnItsUiThread) {
    engine::ScopedLogCapture log;
    // The bridge is made before any activity exists; the host's methods must be found all the
    // same.
    PlatformSystem* bridge = PlatformSystem::getInstance();
    EXPECT_EQ(log.count(kLookupFailed), 0u);

    // The app's activity (SDL's, in the same package as the services), made as Android
    // makes it: constructed, then onCreate.
    std::string activityPath = kHostActivityClassPath;
    // Keeps the services' package and swaps the class name: "a/b/C" becomes "a/b/HostActivity".
    activityPath = activityPath.substr(0, activityPath.rfind('/') + 1) + "HostActivity";
    jclass activityClass = checked(gEnv->FindClass(activityPath.c_str()));
    ASSERT_NE(activityClass, nullptr);
    jclass sdlActivity = checked(gEnv->FindClass("org/libsdl/app/SDLActivity"));
    ASSERT_NE(sdlActivity, nullptr);
    // The activity must descend from SDL's, which starts the native side of the app.
    EXPECT_TRUE(gEnv->IsAssignableFrom(activityClass, sdlActivity));
    jobject activity = checked(gEnv->NewObject(activityClass, gEnv->GetMethodID(activityClass, "<init>", "()V")));
    ASSERT_NE(activity, nullptr);
    // JNI does not run the life cycle, so onCreate is called by hand, with a null Bundle as on a
    // first start.
    gEnv->CallVoidMethod(activity, gEnv->GetMethodID(activityClass, "onCreate", "(Landroid/os/Bundle;)V"), nullptr);
    expectNoPendingException();

    bridge->onURL("https://play.google.com/store/apps/details?id=x&n=\xC3\xA4");
    ShowGoogleAdv::showGoogle();
    EXPECT_EQ(log.count(kLookupFailed), 0u);
    EXPECT_TRUE(log.lines().empty());
    // The calls only posted their work: the activity is touched on its UI thread.
    EXPECT_EQ(lastStartedAddress(activity), u"");
    // One piece for the address and one for the ad. Only now does the activity start the intent,
    // which the check before and the one after show together.
    EXPECT_EQ(runPostedUiWork(), 2);
    EXPECT_EQ(lastStartedAddress(activity), u"https://play.google.com/store/apps/details?id=x&n=\u00E4");
}

// A string field of an object, empty when the field is null.
std::string stringField(jobject object, const char* className, const char* field) {
    // For plain ASCII values: GetStringUTFChars gives Java's modified UTF-8, which differs from
    // the standard form for zero characters and those beyond U+FFFF.
    jclass c = gEnv->FindClass(className);
    auto text = static_cast<jstring>(gEnv->GetObjectField(object, gEnv->GetFieldID(c, field, "Ljava/lang/String;")));
    std::string out;
    if (text) {
        const char* utf = gEnv->GetStringUTFChars(text, nullptr);
        out = utf;
        gEnv->ReleaseStringUTFChars(text, utf);
    }
    return out;
}

TEST(RealHostActivity, ExportCopiesThePictureIntoPicturesAndOffersToShareIt) {
    engine::ScopedLogCapture log;
    std::string activityPath = kHostActivityClassPath;
    activityPath = activityPath.substr(0, activityPath.rfind('/') + 1) + "HostActivity";
    jclass activityClass = checked(gEnv->FindClass(activityPath.c_str()));
    ASSERT_NE(activityClass, nullptr);
    jobject activity = checked(gEnv->NewObject(activityClass, gEnv->GetMethodID(activityClass, "<init>", "()V")));
    ASSERT_NE(activity, nullptr);
    gEnv->CallVoidMethod(activity, gEnv->GetMethodID(activityClass, "onCreate", "(Landroid/os/Bundle;)V"), nullptr);
    expectNoPendingException();

    const std::string picture = testing::TempDir() + "dl-export-7.png";
    // A PNG's first bytes and some text are enough, since the test only compares bytes and does
    // not decode the picture.
    const std::string bytes = "\x89PNG drawing 7";
    {
        // Opened in binary mode and closed inside this block, so the whole file is on disk before
        // the export reads it.
        std::FILE* f = std::fopen(picture.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The answer is the folder where the copy went; an empty text means that nothing was exported.
    EXPECT_EQ(exportPicture(picture, 7), "Pictures/Drawing Lessons");
    EXPECT_EQ(log.count(kLookupFailed), 0u);
    // The copy went through the media store, into the pictures' folder, whole.
    jclass activityBase = gEnv->FindClass("android/app/Activity");
    // The activity's resolver keeps what was written through it, so the copy can be read back from
    // its "written" stream.
    jobject resolver = gEnv->GetObjectField(activity, gEnv->GetFieldID(activityBase, "resolver", "Landroid/content/ContentResolver;"));
    jclass resolverClass = gEnv->FindClass("android/content/ContentResolver");
    jobject written = gEnv->GetObjectField(resolver, gEnv->GetFieldID(resolverClass, "written", "Ljava/io/ByteArrayOutputStream;"));
    jclass streamClass = gEnv->FindClass("java/io/ByteArrayOutputStream");
    auto array = static_cast<jbyteArray>(gEnv->CallObjectMethod(written, gEnv->GetMethodID(streamClass, "toByteArray", "()[B")));
    // The string is sized first and the region is copied straight into it, so there are no array
    // elements to release.
    std::string copied(static_cast<std::size_t>(gEnv->GetArrayLength(array)), '\0');
    gEnv->GetByteArrayRegion(array, 0, gEnv->GetArrayLength(array), reinterpret_cast<jbyte*>(copied.data()));
    EXPECT_EQ(copied, bytes);
    // The share sheet is offered on the UI thread, with the copy's address.
    EXPECT_EQ(runPostedUiWork(), 1);
    // The started intent is the chooser; the send intent with the type and the picture's address
    // sits inside it, in "inner".
    jobject started = gEnv->GetObjectField(activity, gEnv->GetFieldID(activityBase, "lastStarted", "Landroid/content/Intent;"));
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(stringField(started, "android/content/Intent", "action"), "android.intent.action.CHOOSER");
    jclass intentClass = gEnv->FindClass("android/content/Intent");
    jobject send = gEnv->GetObjectField(started, gEnv->GetFieldID(intentClass, "inner", "Landroid/content/Intent;"));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(stringField(send, "android/content/Intent", "type"), "image/png");
    jobject stream = gEnv->GetObjectField(send, gEnv->GetFieldID(intentClass, "stream", "Landroid/net/Uri;"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stringField(stream, "android/net/Uri", "text"), "content://media/external/images/media/1");
    // Deleting the file sets up the next case: the same path, now with nothing behind it.
    std::remove(picture.c_str());
    // A picture that is not there: nothing copied, nothing offered.
    EXPECT_EQ(exportPicture(picture, 8), "");
    // The first export's work has already run, so a count of 0 shows that the failed one posted
    // nothing.
    EXPECT_EQ(runPostedUiWork(), 0);
    expectNoPendingException();
}

TEST(CompleteHost, ExportPictureHandsOverPathAndNumberAndGetsTheAnswer) {
    engine::ScopedLogCapture log;
    EXPECT_EQ(exportPicture("/data/files/7.png", 7), "shared");
    EXPECT_EQ(hostCounter("exportCalls"), 1);
    // This host joins its two arguments as "path#number", so one field shows that both arrived.
    EXPECT_EQ(hostText("lastExport"), u"/data/files/7.png#7");
    EXPECT_EQ(log.count(kLookupFailed), 0u);
    expectNoPendingException();
}

TEST(HostWithoutExportPicture, ExportWritesTheLineAndGivesNothing) {
    engine::ScopedLogCapture log;
    EXPECT_EQ(exportPicture("/data/files/7.png", 7), "");
    EXPECT_EQ(log.count(kLookupFailed), 1u);
    // A failed lookup leaves a Java exception pending; the bridge must clear it before it returns
    // the empty answer.
    EXPECT_EQ(gEnv->ExceptionCheck(), JNI_FALSE);
}

TEST(LoaderHost, LookupsFallBackToTheHostClassLoader) {
    // The VM's own class path does not have the host class: only its loader does.
    jclass direct = gEnv->FindClass(kHostActivityClassPath);
    EXPECT_EQ(direct, nullptr);
    // The failed FindClass left an exception pending, and the bridge's own JNI calls must not
    // start with it.
    gEnv->ExceptionClear();

    engine::ScopedLogCapture log;
    PlatformSystem* bridge = PlatformSystem::getInstance();
    EXPECT_EQ(hostCounter("languageCalls"), 1);
    bridge->onURL("https://example.org/loader");
    EXPECT_EQ(hostCounter("urlCalls"), 1);
    // On a thread started in native code, FindClass searches the system class loader, which lacks
    // the host class here, so the worker needs the fallback as well.
    std::thread worker([bridge] { bridge->onURL("https://example.org/worker"); });
    // The counters are read only after the join, when the worker's call is over.
    worker.join();
    EXPECT_EQ(hostCounter("urlCalls"), 2);
    EXPECT_EQ(hostLastUrl(), u"https://example.org/worker");
    EXPECT_EQ(log.count(kLookupFailed), 0u);
}

TEST(HostWithoutGetLanguage, FirstGetInstanceLogsAndTheObjectStillWorks) {
    engine::ScopedLogCapture log;
    PlatformSystem* bridge = PlatformSystem::getInstance();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(log.count(kLookupFailed), 1u);
    EXPECT_EQ(gEnv->ExceptionCheck(), JNI_FALSE);

    bridge->onURL("https://example.org/after");
    EXPECT_EQ(hostCounter("urlCalls"), 1);
    EXPECT_EQ(hostLastUrl(), u"https://example.org/after");
    EXPECT_EQ(PlatformSystem::getInstance(), bridge);
    // Still one: the second getInstance() returns the finished object and does not look for the
    // language method again.
    EXPECT_EQ(log.count(kLookupFailed), 1u);
}

TEST(HostWithoutOpenUrl, EachCallWritesTheLineOnceAndNothingElse) {
    PlatformSystem* bridge = PlatformSystem::getInstance();
    ASSERT_EQ(hostCounter("languageCalls"), 1);
    // Starts after getInstance(), so the capture holds only what the address calls write.
    engine::ScopedLogCapture log;
    for (int call = 1; call <= 3; ++call) {
        bridge->onURL("https://example.org/");
        // Each call adds exactly one line, so after the third there are three: the failure is
        // reported anew each time.
        const auto lines = log.lines();
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(call));
        EXPECT_EQ(lines.back().message, kLookupFailed);
        EXPECT_EQ(gEnv->ExceptionCheck(), JNI_FALSE);
    }
    // openURL(int) exists but was not the method asked for; nothing else was called.
    EXPECT_EQ(hostCounter("urlCalls"), 0);
    EXPECT_EQ(hostCounter("adCalls"), 0);
    EXPECT_EQ(hostCounter("languageCalls"), 1);
}

TEST(HostWithoutDisplayInterstitial, ShowGoogleWritesNothing) {
    PlatformSystem* bridge = PlatformSystem::getInstance();
    engine::ScopedLogCapture log;
    ShowGoogleAdv::showGoogle();
    ShowGoogleAdv::showGoogle();
    // Unlike openURL or getLanguage, a missing displayInterstitial is passed over without a log
    // line.
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(gEnv->ExceptionCheck(), JNI_FALSE);
    bridge->onURL("https://example.org/still");
    EXPECT_EQ(hostCounter("urlCalls"), 1);
    EXPECT_TRUE(log.lines().empty());
}

TEST(ThrowingHost, AThrowDoesNotBreakTheNextCall) {
    engine::ScopedLogCapture log;
    PlatformSystem* bridge = PlatformSystem::getInstance();  // getLanguage returns null
    // The null answer must not upset the making of the object: the query counts and nothing is
    // logged as a failed lookup.
    EXPECT_EQ(hostCounter("languageCalls"), 1);
    EXPECT_EQ(log.count(kLookupFailed), 0u);

    bridge->onURL("https://example.org/a");
    EXPECT_EQ(gEnv->ExceptionCheck(), JNI_FALSE);
    // The host counts the call and then throws. The exception's message goes to the log and the
    // exception is cleared, so the next call starts clean.
    EXPECT_EQ(log.count("no browser here"), 1u);
    EXPECT_EQ(hostCounter("urlCalls"), 1);

    ShowGoogleAdv::showGoogle();
    EXPECT_EQ(hostCounter("adCalls"), 1);
    bridge->onURL("https://example.org/b");
    EXPECT_EQ(hostCounter("urlCalls"), 2);
    EXPECT_EQ(hostLastUrl(), u"https://example.org/b");
    // One message for each of the two address calls; the ad call between them adds none.
    EXPECT_EQ(log.count("no browser here"), 2u);
    EXPECT_EQ(log.count(kLookupFailed), 0u);
}

namespace {

std::string dottedClassName() {
    // JNI writes class names with slashes, but ClassLoader.loadClass wants dots: "a/b/C" becomes
    // "a.b.C".
    std::string name = kHostActivityClassPath;
    for (char& c : name) {
        if (c == '/') c = '.';
    }
    return name;
}

// The host class, loaded by a new URLClassLoader over the folder; null on failure.
jclass loadThroughOwnLoader(const std::string& folder) {
    jclass fileClass = gEnv->FindClass("java/io/File");
    jobject file = gEnv->NewObject(fileClass, gEnv->GetMethodID(fileClass, "<init>", "(Ljava/lang/String;)V"),
                                   gEnv->NewStringUTF(folder.c_str()));
    // Goes by way of File and URI because toURI() ends an existing folder's address with a slash,
    // and URLClassLoader takes only such an address for a folder of classes.
    jobject uri = checked(gEnv->CallObjectMethod(file, gEnv->GetMethodID(fileClass, "toURI", "()Ljava/net/URI;")));
    jclass uriClass = gEnv->FindClass("java/net/URI");
    jobject url = checked(gEnv->CallObjectMethod(uri, gEnv->GetMethodID(uriClass, "toURL", "()Ljava/net/URL;")));
    jclass urlClass = gEnv->FindClass("java/net/URL");
    jobjectArray urls = gEnv->NewObjectArray(1, urlClass, url);
    jclass loaderClass = gEnv->FindClass("java/net/URLClassLoader");
    // Its parent is the system class loader, which is asked first; the class comes from this
    // loader only because the VM's class path does not have it.
    jobject loader = gEnv->NewObject(loaderClass, gEnv->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;)V"), urls);
    jmethodID loadClass = gEnv->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    auto cls = static_cast<jclass>(checked(gEnv->CallObjectMethod(loader, loadClass, gEnv->NewStringUTF(dottedClassName().c_str()))));
    return cls;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::string classes;
    std::string loaderFolder;
    std::string libraryPath;
    for (int i = 1; i < argc; ++i) {
        // The numbers are the lengths of the option names, "=" included, so what is kept starts
        // right after the sign. Other arguments are passed over.
        if (std::strncmp(argv[i], "--host-classes=", 15) == 0) classes = argv[i] + 15;
        if (std::strncmp(argv[i], "--host-loader=", 14) == 0) loaderFolder = argv[i] + 14;
        if (std::strncmp(argv[i], "--library-path=", 15) == 0) libraryPath = argv[i] + 15;
    }
    // Exactly one of the two folders must be given: both or neither makes the two sides equal.
    if (classes.empty() == loaderFolder.empty()) {
        std::fprintf(stderr, "usage: %s --host-classes=DIR | --host-loader=DIR [--library-path=DIR] [gtest options]\n", argv[0]);
        return 2;
    }

    // With a loader of its own, the VM's class path names a folder that does not exist.
    std::string classPathOption =
        "-Djava.class.path=" + (classes.empty() ? loaderFolder + "/no-classes-here" : classes);
    // The VM checks the arguments of JNI calls and reports misuse. A char array, because the
    // option struct takes a pointer to modifiable text.
    char checkJni[] = "-Xcheck:jni";
    // -Xrs keeps the JVM off SIGINT and SIGQUIT; it keeps the signal handlers it needs.
    char reduceSignals[] = "-Xrs";
    std::string libraryPathOption = "-Djava.library.path=" + libraryPath;
    // The options point into the strings above, which must stay alive and unchanged until the VM
    // has started.
    JavaVMOption options[] = {{classPathOption.data(), nullptr},
                              {checkJni, nullptr},
                              {reduceSignals, nullptr},
                              {libraryPathOption.data(), nullptr}};
    JavaVMInitArgs vmArgs{};
    vmArgs.version = JNI_VERSION_1_8;
    // The library path stands last, so a count of 3 leaves it out when none was given.
    vmArgs.nOptions = libraryPath.empty() ? 3 : 4;
    vmArgs.options = options;
    // An option the VM does not know makes the start fail instead of being dropped silently.
    vmArgs.ignoreUnrecognized = JNI_FALSE;
    // Also attaches the calling thread and gives its JNIEnv, which is why the tests run on the
    // main thread.
    if (JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&gEnv), &vmArgs) != JNI_OK) {
        std::fprintf(stderr, "could not start the JVM\n");
        return 2;
    }

    // In loader mode FindClass could not see the class, so it is fetched through the loader made
    // here.
    jclass hostClass = classes.empty() ? loadThroughOwnLoader(loaderFolder) : gEnv->FindClass(kHostActivityClassPath);
    if (!hostClass) {
        std::fprintf(stderr, "the test host class %s was not found\n", kHostActivityClassPath);
        return 2;
    }
    // A local reference would tie the class to this thread; the global one can be used until it is
    // deleted below.
    gHostClass = static_cast<jclass>(gEnv->NewGlobalRef(hostClass));

    int result = 0;
    {
        // Connected as the Android entry point connects it.
        engine::JniHostCalls hostCalls(gVm);
        // Gives the bridge the loader to fall back on when FindClass does not know the host class.
        if (!hostCalls.useClassLoaderOf(gEnv, gHostClass)) return 2;
        // Declared after hostCalls and so undone first: the backend is taken out before the object
        // behind it goes away.
        engine::ScopedHostCallBackend installed(hostCalls);
        // The result is kept, not returned, so that the backend, the class reference and the VM
        // are given up in that order first.
        result = RUN_ALL_TESTS();
    }
    gEnv->DeleteGlobalRef(gHostClass);
    gVm->DestroyJavaVM();
    return result;
}
