// The kit's JSON helper: documents from text and (Base64) resource files, compact
// atomic saving, the log dump; and requests through the engine's HTTP client against
// a real server on 127.0.0.1 started by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "game/kit/CH.h"
#include "game/kit/JsonInterface.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/ShellRun.h"
#include "unit/DemoLessonServices.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Gives each test its own folder, a file system rooted there, a main-thread queue and a log
// capture. Interfaces reach the files and the queue through the context, so a test first writes
// its resources, then creates the interface, then pumps the queue to receive answers.
class JsonInterfaceTest : public dltest::EngineFixture {
protected:
    JsonInterfaceTest() : folder_(dltest::freshTestFolder("-res")), files_(folder_.string()) {
        // Relative names given to saveJson end up in this subfolder, while resources are looked up
        // from the folder itself.
        files_.setWritablePath((folder_ / "data").string());
        context.files = &files_;
        context.mainQueue = &queue_;
        // The loopback server is reached directly, also where a proxy is configured.
        setenv("no_proxy", "127.0.0.1,localhost", 1);
        // Both spellings are set because HTTP libraries differ in which one they read. The last
        // argument replaces a value that is already there.
        setenv("NO_PROXY", "127.0.0.1,localhost", 1);
    }

    // Makes missing parent folders first, since an ofstream does not create them: "data/Encoded"
    // needs "data". The stream closes at the end of its statement, so the file can be read at
    // once.
    void resource(const std::string& name, const std::string& bytes) {
        fs::create_directories((folder_ / name).parent_path());
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    // Has to run before newInterface, because the interface reads the address while it is being
    // constructed. A later call does not change what an earlier object uses in these tests.
    void config(const std::string& address) {
        resource("config.xml", "<?xml version=\"1.0\"?>\n<config>\n  <conn>" + address + "</conn>\n</config>\n");
    }
    // Runs the main-thread queue until `done` holds (the worker answers within seconds;
    // the bound only keeps a broken client from hanging the test run).
    template <class Pred>
    bool pumpUntil(Pred done) {
        // A steady clock keeps the bound right even if the system time is changed during the run.
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        // The condition is tested before the queue runs, so one that already holds returns true
        // without running any completion. On a time-out the result is false, and the callers'
        // ASSERT_TRUE ends the test.
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            // Completions run here, on the test's own thread, so the counters and flags that the
            // conditions read need no lock.
            queue_.runPending();
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    // The RefPtr adds a reference of its own. Letting it go is not enough to destroy the object:
    // the pool must be drained too, as the destruction test below does.
    engine::RefPtr<JsonInterface> newInterface() { return engine::RefPtr<JsonInterface>(JsonInterface::create()); }

    // Declared before files_, whose initialiser reads it; members are built in the order of
    // declaration.
    fs::path folder_;
    engine::FileSystem files_;
    engine::MainThreadQueue queue_;
    engine::ScopedLogCapture log_;
};

// ---- documents ----

TEST_F(JsonInterfaceTest, DocumentsFromTextPlainFilesAndBase64Files) {
    const std::string json = R"({"games":[{"id":"7","name_en":"Kite"}],"n":2})";
    resource("plain.json", json);
    // Base64 broken into lines, as a file made by hand might be.
    std::string encoded = CH::Encode(json);
    // Position 8 lies between two groups of four characters. Together with the newline at the end,
    // this checks that the decoder steps over line breaks inside and after the data.
    encoded.insert(8, "\r\n");
    resource("data/Encoded", encoded + "\n");

    // The create functions return raw pointers that the caller owns, hence the unique_ptr around
    // each result.
    std::unique_ptr<JsonInterface::Document> fromText(JsonInterface::createJson(json.c_str()));
    std::unique_ptr<JsonInterface::Document> fromFile(JsonInterface::createJsonFromFile("plain.json"));
    std::unique_ptr<JsonInterface::Document> fromBase64(JsonInterface::createJsonFromFileDecode("data/Encoded"));
    for (JsonInterface::Document* d : {fromText.get(), fromFile.get(), fromBase64.get()}) {
        ASSERT_FALSE(d->HasParseError());
        EXPECT_STREQ((*d)["games"][0]["name_en"].GetString(), "Kite");
        EXPECT_EQ((*d)["n"].GetInt(), 2);
    }
}

TEST_F(JsonInterfaceTest, UnreadableOrBrokenInputGivesADocumentInTheErrorState) {
    resource("broken.json", "{\"a\": [1, 2");
    // Bad text, a null pointer, a file that ends early, missing files and a path leading out of
    // the folder must all give a document object, never null, so a caller can ask for
    // HasParseError without testing the pointer first.
    const std::unique_ptr<JsonInterface::Document> docs[] = {
        std::unique_ptr<JsonInterface::Document>(JsonInterface::createJson("{nope")),
        std::unique_ptr<JsonInterface::Document>(JsonInterface::createJson(nullptr)),
        std::unique_ptr<JsonInterface::Document>(JsonInterface::createJsonFromFile("broken.json")),
        std::unique_ptr<JsonInterface::Document>(JsonInterface::createJsonFromFile("missing.json")),
        std::unique_ptr<JsonInterface::Document>(JsonInterface::createJsonFromFileDecode("missing")),
        std::unique_ptr<JsonInterface::Document>(JsonInterface::createJsonFromFileDecode("../outside")),
    };
    for (const auto& d : docs) {
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->HasParseError());
    }
    EXPECT_TRUE(log_.contains("missing.json: the file cannot be read"));
}

TEST_F(JsonInterfaceTest, DeeplyNestedTextParsesWithoutRecursion) {
    // With one stack frame for each level, 100000 open brackets could exhaust the stack, so the
    // parser has to keep its state elsewhere. The text is well formed and must parse without an
    // error.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::unique_ptr<JsonInterface::Document> d(JsonInterface::createJson(deep.c_str()));
    EXPECT_FALSE(d->HasParseError());
    JsonInterface::jsonPrint(deep.c_str());  // the dump stops descending
    EXPECT_TRUE(log_.contains("(deeper levels left out)"));
}

TEST_F(JsonInterfaceTest, SaveJsonWritesCompactJsonAtomically) {
    // The blanks and the line break between tokens must vanish on saving, while the blank inside
    // "x y" must stay.
    std::unique_ptr<JsonInterface::Document> d(JsonInterface::createJson("{ \"a\" : [ 1 , \"x y\" ],\n \"b\" : null }"));
    JsonInterface::saveJson(d.get(), "saved.json");
    EXPECT_EQ(dltest::readAll(folder_ / "data" / "saved.json"), R"({"a":[1,"x y"],"b":null})");
    const fs::path absolute = folder_ / "abs.json";
    // An absolute path is used as it stands; the relative name above went below the writable path.
    JsonInterface::saveJson(d.get(), absolute.c_str());
    EXPECT_EQ(dltest::readAll(absolute), R"({"a":[1,"x y"],"b":null})");
    // No temporary files are left beside the targets.
    for (const fs::path& dir : {folder_ / "data", folder_}) {
        // The iterator does not descend into subfolders, so the loop visits both places that were
        // written to.
        for (const auto& entry : fs::directory_iterator(dir)) {
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
        }
    }

    // A document in the error state is not written over a good file.
    std::unique_ptr<JsonInterface::Document> bad(JsonInterface::createJson("{oops"));
    // Both calls aim at the file saved above, so its unchanged content shows that neither of them
    // wrote.
    JsonInterface::saveJson(bad.get(), "saved.json");
    JsonInterface::saveJson(nullptr, "saved.json");
    EXPECT_EQ(dltest::readAll(folder_ / "data" / "saved.json"), R"({"a":[1,"x y"],"b":null})");
}

TEST_F(JsonInterfaceTest, JsonPrintDumpsTheTreeToTheLog) {
    resource("print.json", R"({"name":"Kite","n":3,"f":1.5,"ok":true,"list":["a",2,0.5,null,{"k":"v"}]})");
    JsonInterface::jsonPrintFromFile("print.json");
    // Keeps the dump's own tag, so that lines logged by other parts cannot disturb the exact
    // comparison.
    std::vector<std::string> messages;
    for (const engine::LogLine& line : log_.lines())
        if (line.tag == "json") messages.push_back(line.message);
    // The whole text comes first, then a key line and a value line for each member, in document
    // order. Fractions get six decimals, so 1.5 reads 1.500000. The object inside the list prints
    // its own key, value and end line before the list's end line, and the outer object ends last.
    const std::vector<std::string> expected = {
        R"({"name":"Kite","n":3,"f":1.5,"ok":true,"list":["a",2,0.5,null,{"k":"v"}]})",
        "Key:name  Type:[String]", "Value:Kite",
        "Key:n  Type:[Number]", "Value:3",
        "Key:f  Type:[Number]", "Value:1.500000",
        "Key:ok  Type:[True]", "Value:True",
        "Key:list  Type:[Array]",
        "ArrayData:a", "ArrayData:2", "ArrayData:0.500000", "ArrayData:Null",
        "Key:k  Type:[String]", "Value:v", "__________________________End A Object_",
        "__________________________End A Array_",
        "__________________________End A Object_",
    };
    EXPECT_EQ(messages, expected);

    // Long text and long strings reach the log whole.
    const std::string longText = std::string(3000, 'k');
    log_.clear();
    JsonInterface::jsonPrint(("[\"" + longText + "\"]").c_str());
    EXPECT_TRUE(log_.contains("[\"" + longText + "\"]"));
    EXPECT_TRUE(log_.contains("ArrayData:" + longText));
}

// ---- requests ----

TEST_F(JsonInterfaceTest, AnAnswerOf200StoresTagAndBody) {
    dltest::LoopbackHttpServer server([](const dltest::SeenRequest&) { return dltest::CannedAnswer{200, "{\"ok\":1}"}; });
    config(server.address());
    engine::RefPtr<JsonInterface> json = newInterface();
    EXPECT_EQ(json->serverAddress(), server.address());
    EXPECT_EQ(json->connectTimeout(), 10s);
    EXPECT_EQ(json->totalTimeout(), 30s);

    // The page gains a leading slash and ".jsp", and the parameters follow a question mark:
    // "game/top" and "id=3&n=10" become "/game/top.jsp?id=3&n=10". The method is POST although the
    // parameters travel in the address.
    json->sendRequest("scores", "game/top", "id=3&n=10");
    EXPECT_FALSE(json->isDataReady);  // the answer comes later, on the main thread
    ASSERT_TRUE(pumpUntil([&] { return json->isDataReady; }));
    EXPECT_EQ(json->responseTag(), "scores");
    EXPECT_EQ(json->responseData(), "{\"ok\":1}");
    EXPECT_EQ(json->pendingRequests(), 0u);
    ASSERT_EQ(server.seen().size(), 1u);
    EXPECT_EQ(server.seen()[0].method, "POST");
    EXPECT_EQ(server.seen()[0].target, "/game/top.jsp?id=3&n=10");

    // Clears the flag, the tag and the body together, so that the next true flag can stand for a
    // new answer.
    json->closeData();
    EXPECT_FALSE(json->isDataReady);
    EXPECT_EQ(json->responseTag(), "");
    EXPECT_EQ(json->responseData(), "");
}

TEST_F(JsonInterfaceTest, ABodyWithZeroBytesArrivesWhole) {
    // The explicit length of 6 matters: built from the literal alone, the string would end at the
    // first zero byte and hold just "a".
    const std::string body("a\0b\0\0c", 6);
    dltest::LoopbackHttpServer server([&](const dltest::SeenRequest&) { return dltest::CannedAnswer{200, body}; });
    config(server.address());
    engine::RefPtr<JsonInterface> json = newInterface();
    json->sendRequest("bin", "p", "");
    ASSERT_TRUE(pumpUntil([&] { return json->isDataReady; }));
    EXPECT_EQ(json->responseData(), body);
}

TEST_F(JsonInterfaceTest, FailedRequestsLogAndKeepTheEarlierAnswer) {
    // "error" pages answer 500, "silent" ones never; anything else would answer "late".
    dltest::LoopbackHttpServer server([](const dltest::SeenRequest& r) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that ignores whatever follows the page name.
        if (r.target.rfind("/error.jsp", 0) == 0) return dltest::CannedAnswer{500, "broken"};
        if (r.target.rfind("/silent.jsp", 0) == 0) return dltest::CannedAnswer{200, "", false};
        return dltest::CannedAnswer{200, "late"};
    });
    const dltest::RefusingPort refusing;
    struct Case {
        const char* name;
        std::string address;
        const char* page;
        std::chrono::milliseconds total;  // the silent server's case ends by its total time-out
        const char* why;                  // in the logged reason
    };
    // The reason "onnect" leaves out its first letter so that it matches both "Connect" and
    // "connect". The first two cases keep a 30 s limit, since they should fail on their own long
    // before it.
    const Case cases[] = {
        {"status 500", server.address(), "error", 30s, "status 500"},
        {"refused connection", refusing.address(), "any", 30s, "onnect"},
        {"server never answers", server.address(), "silent", 300ms, "timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, before the interface that will read it is created.
        config(c.address);
        engine::RefPtr<JsonInterface> json = newInterface();
        json->setTimeouts(10s, c.total);
        // An answer stored before (as a 200 answer leaves it).
        json->doMessage(engine::HttpResponse{"good", true, 200, "first", ""});
        log_.clear();
        json->sendRequest("bad", c.page, "");
        // Waits for the pending count, not for isDataReady, which is already true from the stored
        // answer and would end the wait at once.
        ASSERT_TRUE(pumpUntil([&] { return json->pendingRequests() == 0; }));
        // An assertion, not an expectation: the next line takes the last log entry for its
        // message, which needs a log that is not empty.
        ASSERT_EQ(log_.count("Connect Server Error!"), 1u);
        EXPECT_TRUE(log_.contains(c.why)) << log_.lines().back().message;
        EXPECT_TRUE(json->isDataReady);
        EXPECT_EQ(json->responseTag(), "good");
        EXPECT_EQ(json->responseData(), "first");
    }
}

// Covers two moments of destruction: with the answer already queued but not yet delivered, and
// with the request still waiting at the server.
TEST_F(JsonInterfaceTest, AnObjectDestroyedBeforeItsAnswerIsNeverCalledBack) {
    dltest::LoopbackHttpServer server([](const dltest::SeenRequest&) { return dltest::CannedAnswer{200, "late"}; });
    config(server.address());
    {
        // The wait in this block polls the queue without running it. pumpUntil would deliver the
        // answer and so miss the moment under test.
        engine::RefPtr<JsonInterface> json = newInterface();
        json->sendRequest("t", "p", "");
        // Wait until the worker has the answer queued for the main thread, then let the
        // object go before the queue runs.
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (queue_.empty() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(2ms);
        ASSERT_FALSE(queue_.empty());
    }
    pool.drain();  // the last reference goes: the object is destroyed
    log_.clear();
    EXPECT_EQ(queue_.runPending(), 1u);  // the dropped completion runs as a no-op
    EXPECT_FALSE(log_.contains("Connect Server Error!"));

    // Destroyed while the request is still out: the worker stops at once.
    dltest::LoopbackHttpServer silent([](const dltest::SeenRequest&) { return dltest::CannedAnswer{200, "", false}; });
    config(silent.address());
    {
        // Waiting until the server has seen the request makes sure that it is really under way
        // when the object goes.
        engine::RefPtr<JsonInterface> json = newInterface();
        json->sendRequest("t", "p", "");
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (silent.seen().empty() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(2ms);
    }
    pool.drain();
    // Leaves time for a completion that should not come; checking at once could miss one that is
    // merely late.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(queue_.runPending(), 0u);
}

TEST_F(JsonInterfaceTest, WithoutAServerAddressRequestsAreRefusedAndNothingIsSent) {
    // Serves only as a witness: its list of seen requests must still be empty at the end.
    dltest::LoopbackHttpServer server([](const dltest::SeenRequest&) { return dltest::CannedAnswer{200, "x"}; });
    struct Case {
        const char* name;
        std::string config;  // empty: no config.xml
        const char* constructionLog;
        const char* refusalLog;
    };
    // The "no conn" case puts a usable address into another element, which must not be picked up.
    // The last case logs nothing that is checked at construction, because its address is refused
    // only when a request is sent.
    const Case cases[] = {
        {"no config.xml", "", "config.xml cannot be read", "no server address"},
        {"no conn", "<config><other>" + server.address() + "</other></config>", "has no \"conn\" element",
         "no server address"},
        {"empty conn", "<config><conn></conn></config>", "has no \"conn\" element", "no server address"},
        {"not XML", "<config><conn>", "has no \"conn\" element", "no server address"},
        {"no web address", "<config><conn>file:///etc</conn></config>", nullptr, "is no http or https address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder_ / "config.xml");
        if (!c.config.empty()) resource("config.xml", c.config);
        log_.clear();
        engine::RefPtr<JsonInterface> json = newInterface();
        if (c.constructionLog) {
            EXPECT_EQ(log_.count(c.constructionLog), 1u);
        }
        // Cleared between construction and sending, so that the single line counted afterwards is
        // the refusal and not the complaint about the configuration.
        log_.clear();
        json->sendRequest("t", "p", "q=1");
        EXPECT_EQ(log_.count(c.refusalLog), 1u);
        EXPECT_EQ(log_.lines().size(), 1u);
        EXPECT_EQ(json->pendingRequests(), 0u);
    }
    std::this_thread::sleep_for(20ms);
    queue_.runPending();
    EXPECT_TRUE(server.seen().empty());
}

// ---- the engine's client on its own ----

TEST_F(JsonInterfaceTest, TheClientFetchesOnlyWebAddressesAndDropsCompletionsWhenDestroyed) {
    dltest::LoopbackHttpServer server([](const dltest::SeenRequest& r) { return dltest::CannedAnswer{200, r.body}; });
    // The callbacks hold references to these locals, so they stand outside the block and outlive
    // the client and its completions.
    int calls = 0;
    engine::HttpResponse last;
    {
        engine::HttpClient client(&queue_);
        engine::HttpRequest get;
        get.url = server.address() + "/x";
        client.send(get, [&](const engine::HttpResponse& r) { ++calls, last = r; });
        engine::HttpRequest post;
        post.url = server.address() + "/y";
        post.method = engine::HttpMethod::Post;
        post.body = std::string("p\0q", 3);
        post.tag = "posted";
        client.send(post, [&](const engine::HttpResponse& r) { ++calls, last = r; });
        ASSERT_TRUE(pumpUntil([&] { return calls == 2; }));
        EXPECT_TRUE(last.succeeded);

        // A refused address still brings a callback, so the count goes from 2 to 6. Which of the
        // four comes last does not matter, as they share one error text.
        for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1", ""}) {
            engine::HttpRequest other;
            other.url = url;
            client.send(other, [&](const engine::HttpResponse& r) { ++calls, last = r; });
        }
        ASSERT_TRUE(pumpUntil([&] { return calls == 6; }));
        EXPECT_FALSE(last.succeeded);
        EXPECT_EQ(last.error, "only http and https addresses are fetched");

        // A seventh request, whose answer is left in the queue while the client is destroyed at
        // the end of the block. Running the queue afterwards must leave the count at 6.
        client.send(get, [&](const engine::HttpResponse&) { ++calls; });
        const auto giveUp = std::chrono::steady_clock::now() + 20s;
        while (queue_.empty() && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(2ms);
    }
    queue_.runPending();
    EXPECT_EQ(calls, 6);
    // The two requests ran side by side: find the POST by its page.
    int posts = 0;
    for (const dltest::SeenRequest& r : server.seen()) {
        if (r.target != "/y") continue;
        ++posts;
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.body, std::string("p\0q", 3));
    }
    EXPECT_EQ(posts, 1);
}

TEST_F(JsonInterfaceTest, AnAnswerLongerThanTheRequestsBoundFails) {
    dltest::LoopbackHttpServer server([](const dltest::SeenRequest& r) {
        // "/exact" gets 1000 bytes, the bound itself, which must pass; "/long" gets 5000, which
        // must fail and hand over no part of the body.
        return dltest::CannedAnswer{200, std::string(r.target == "/long" ? 5000 : 1000, 'x')};
    });
    engine::HttpClient client(&queue_);
    std::vector<engine::HttpResponse> answers;
    for (const char* page : {"/exact", "/long"}) {
        engine::HttpRequest request;
        request.url = server.address() + page;
        request.tag = page;
        request.maxBodyBytes = 1000;
        client.send(request, [&](const engine::HttpResponse& r) { answers.push_back(r); });
    }
    // The default bound for a request that sets none: 8 shifted left by 20 is 8388608 bytes.
    EXPECT_EQ(engine::HttpRequest{}.maxBodyBytes, 8u << 20);
    ASSERT_TRUE(pumpUntil([&] { return answers.size() == 2; }));
    // The two answers may arrive in either order, so each is told apart by its tag.
    for (const engine::HttpResponse& r : answers) {
        SCOPED_TRACE(r.tag);
        if (r.tag == "/exact") {
            EXPECT_TRUE(r.succeeded);
            EXPECT_EQ(r.body, std::string(1000, 'x'));
        } else {
            EXPECT_FALSE(r.succeeded);
            EXPECT_EQ(r.error, "the answer is longer than 1000 bytes");
            EXPECT_EQ(r.body, "");
        }
    }
}

}  // namespace
