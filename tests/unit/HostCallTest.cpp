// The engine's host-call layer without a JVM: signatures, text conversion, the desktop host.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/host/DesktopHostCalls.h"
#include "engine/host/HostCall.h"
#include "engine/host/HostSignature.h"
#include "engine/host/Utf16Text.h"

using namespace engine;

namespace {

// Checks signature parsing, conversion between UTF-8 and UTF-16, the screening of web addresses,
// the desktop host, and the registry behind hostCalls(). Most tests run a table of inputs through
// one function. Two desktop host tests pass in functions for opening and language, so no browser
// starts, and compare the returned status with the host's own log. The last two tests change state
// shared by the whole process, the locale variables and the installed backend, and put it back
// before they end.
constexpr HostMethod kOpenUrl{"any/Host", "openURL", "(Ljava/lang/String;)V"};
constexpr HostMethod kAd{"any/Host", "displayInterstitial", "()V"};
constexpr HostMethod kLanguage{"any/Host", "getLanguage", "()Ljava/lang/String;"};

// Goes through the base interface, as a caller of hostCalls() would. The vector lives until the
// call returns, which keeps the span made from it valid.
HostCallResult call(HostCallBackend& host, const HostMethod& method, std::vector<std::string> args = {}) {
    return host.callStatic(method, args);
}

}  // namespace

TEST(HostSignatureTest, AcceptsStringParametersAndVoidOrStringResults) {
    struct Case {
        const char* signature;
        // No value means the signature must be rejected; returnsString is then not looked at.
        std::optional<int> parameters;
        bool returnsString;
    };
    const Case cases[] = {
        {"()V", 0, false},
        {"(Ljava/lang/String;)V", 1, false},
        {"(Ljava/lang/String;Ljava/lang/String;)V", 2, false},
        {"()Ljava/lang/String;", 0, true},
        {"(I)V", std::nullopt, false},
        {"()I", std::nullopt, false},
        {"(Ljava/lang/String;", std::nullopt, false},
        {"()VV", std::nullopt, false},
        {"V", std::nullopt, false},
        {"", std::nullopt, false},
        {"(Ljava/lang/Strin;)V", std::nullopt, false},
    };
    for (const Case& c : cases) {
        const auto shape = parseHostSignature(c.signature);
        // Must stop the test on a mismatch: the lines below dereference both optionals, which is
        // only valid once they are known to agree.
        ASSERT_EQ(shape.has_value(), c.parameters.has_value()) << c.signature;
        if (!shape) continue;
        EXPECT_EQ(shape->stringParameters, *c.parameters) << c.signature;
        EXPECT_EQ(shape->returnsString, c.returnsString) << c.signature;
    }
}

TEST(Utf16TextTest, ConvertsWellFormedTextBothWays) {
    // The explicit length 10 covers characters of 1, 2, 3 and 4 bytes. The zero byte is added
    // separately to show that conversion goes by length and does not stop there.
    const std::string utf8 = std::string("a\xC3\xA4\xE6\x97\xA5\xF0\x9F\x98\x80", 10) + std::string(1, '\0') + "z";
    // The last character before the zero lies above U+FFFF and takes a surrogate pair, so the 12
    // bytes become 7 units.
    const std::u16string utf16 = std::u16string(u"a\u00E4\u65E5\U0001F600") + char16_t(0) + u"z";
    EXPECT_EQ(utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(utf8ToUtf16(""), u"");
}

TEST(Utf16TextTest, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    // Each offending byte yields its own U+FFFD, not one for the whole broken sequence: E6 97
    // before x gives two, and x itself survives because decoding resumes at the next byte.
    const Case cases[] = {
        {"\x80x", u"\uFFFDx"},                         // stray continuation byte
        {"\xC3", u"\uFFFD"},                           // truncated at the end
        {"\xE6\x97x", u"\uFFFD\uFFFDx"},               // truncated before an ASCII byte
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                 // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},       // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xFF", u"\uFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16) << c.utf8.size();

    // The literals are split before b because b is a hex digit and would otherwise be read as part
    // of the escape.
    EXPECT_EQ(utf16ToUtf8(u"a\xD800" u"b"), "a\xEF\xBF\xBD" "b");  // lone high surrogate
    EXPECT_EQ(utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");            // lone low surrogate
}

TEST(DesktopHostTest, OnlyHttpAndHttpsAddressesAreOpenable) {
    struct Case {
        const char* address;
        bool openable;
    };
    // The scheme is matched in either case but needs its "://" and something after it. Bytes above
    // ASCII pass, while a leading space, a newline or 0x7F makes the address unopenable.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=com.x", true},
        {"http://example.org", true},
        {"HTTPS://EXAMPLE.ORG/", true},
        {"https://example.org/f\xC3\xA4rg", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=com.x", false},
        {"intent://x#Intent;end", false},
        {"ftp://example.org", false},
        {"httpx://example.org", false},
        {"https:example.org", false},
        {"https://", false},
        {"", false},
        {"/store/apps/details?id=x", false},
        {" https://example.org", false},
        {"https://example.org/\nrm -rf", false},
        {"https://example.org/\x7F", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isOpenableWebAddress(c.address), c.openable) << c.address;
}

TEST(DesktopHostTest, OpensWebAddressesRefusesOthersAndRecordsEveryCall) {
    std::vector<std::string> opened;
    DesktopHostCalls host({[&](const std::string& a) { opened.push_back(a); return true; }, [] { return "fr"; }, {}});
    ScopedLogCapture log;

    EXPECT_EQ(call(host, kOpenUrl, {"https://example.org/a"}).status, HostCallStatus::Done);
    // A refusal must not reach the opener, yet it is logged and recorded, and it does not stop the
    // later calls.
    EXPECT_EQ(call(host, kOpenUrl, {"file:///etc/passwd"}).status, HostCallStatus::Refused);
    EXPECT_EQ(call(host, kAd).status, HostCallStatus::Done);
    const HostCallResult language = call(host, kLanguage);
    EXPECT_EQ(language.status, HostCallStatus::Done);
    EXPECT_EQ(language.text, "fr");
    EXPECT_EQ(call(host, kOpenUrl, {"http://example.org/b"}).status, HostCallStatus::Done);

    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/a", "http://example.org/b"}));
    EXPECT_EQ(log.count("file:///etc/passwd"), 1u);
    EXPECT_EQ(log.count("interstitial"), 1u);

    const HostCallLog& calls = host.log();
    // Five calls were made: three openURL, one advert and one language. Index 1 below is the
    // refused address and index 3 the language.
    ASSERT_EQ(calls.calls().size(), 5u);
    EXPECT_EQ(calls.calls()[1].method, "openURL");
    EXPECT_EQ(calls.calls()[1].args, std::vector<std::string>{"file:///etc/passwd"});
    EXPECT_EQ(calls.calls()[1].status, HostCallStatus::Refused);
    EXPECT_EQ(calls.calls()[3].result, "fr");
    EXPECT_EQ(calls.count(kHostOpenUrl), 3u);
    EXPECT_EQ(calls.count(kHostOpenUrl, HostCallStatus::Refused), 1u);
    EXPECT_EQ(calls.count(kHostDisplayInterstitial), 1u);
    EXPECT_EQ(calls.count(kHostGetLanguage), 1u);
    EXPECT_EQ(calls.argumentsOf(kHostOpenUrl, HostCallStatus::Done), opened);

    host.log().clear();
    EXPECT_TRUE(host.log().calls().empty());
}

TEST(DesktopHostTest, UnknownMethodsAndOtherSignaturesAreMissing) {
    int opens = 0;
    // The opener would report success if reached, so opens staying at 0 proves that no near match
    // gets through.
    DesktopHostCalls host({[&](const std::string&) { return ++opens > 0; }, [] { return "en"; }, {}});
    // Each row is one step from a known method: different letter case, an extra parameter, a
    // string result instead of void, and void instead of a string.
    const HostMethod others[] = {
        {"any/Host", "openUrl", "(Ljava/lang/String;)V"},
        {"any/Host", "openURL", "(Ljava/lang/String;Ljava/lang/String;)V"},
        {"any/Host", "displayInterstitial", "()Ljava/lang/String;"},
        {"any/Host", "getLanguage", "()V"},
    };
    for (const HostMethod& m : others) {
        const auto shape = parseHostSignature(m.signature);
        // Supplies as many arguments as the signature declares, so a wrong argument count cannot
        // be the cause of the failure. All four signatures must parse, since shape is dereferenced
        // unchecked.
        std::vector<std::string> args(static_cast<std::size_t>(shape->stringParameters), "https://example.org");
        const HostCallResult result = host.callStatic(m, args);
        EXPECT_EQ(result.status, HostCallStatus::MethodMissing) << m.name << m.signature;
        EXPECT_FALSE(result.found());
        EXPECT_FALSE(result.text.has_value());
    }
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(host.log().calls().size(), 4u);
    // One, not two: the openUrl row is recorded under its own spelling, and names are compared
    // with case.
    EXPECT_EQ(host.log().count(kHostOpenUrl, HostCallStatus::MethodMissing), 1u);
}

TEST(DesktopHostTest, LanguageComesFromThePreferredLocales) {
    struct SavedVariable {
        const char* name;
        // Empty means the variable was not set, which differs from being set to an empty string.
        std::optional<std::string> value;
    };
    std::array<SavedVariable, 4> saved{{{"LANGUAGE", {}}, {"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}}};
    for (SavedVariable& v : saved) {
        if (const char* value = std::getenv(v.name)) v.value = value;
        // All four get the same value, so the answer is "de" whichever of them the host consults
        // first.
        setenv(v.name, "de_DE.UTF-8", 1);
    }
    DesktopHostCalls host;
    // A non-fatal check, so the variables are restored even when it fails.
    EXPECT_EQ(call(host, kLanguage).text, "de");
    for (const SavedVariable& v : saved) {
        if (v.value) {
            setenv(v.name, v.value->c_str(), 1);
        } else {
            // A variable that was absent is removed again, not left behind empty.
            unsetenv(v.name);
        }
    }
}

TEST(HostCallRegistryTest, InstalledBackendReceivesCallsUntilRestored) {
    struct Counting : HostCallBackend {
        int calls = 0;
        HostCallResult callStatic(const HostMethod&, std::span<const std::string>) override {
            ++calls;
            return {HostCallStatus::Done, std::nullopt};
        }
    } counting;
    // Remembered by address, to show that leaving the scope brings back the very same backend and
    // not a fresh one.
    HostCallBackend* before = &hostCalls();
    {
        ScopedHostCallBackend installed(counting);
        EXPECT_EQ(&hostCalls(), &counting);
        hostCalls().callStatic(kAd, {});
    }
    EXPECT_EQ(counting.calls, 1);
    EXPECT_EQ(&hostCalls(), before);
    // With nothing installed the registry answers with the desktop host; this holds only if no
    // enclosing code has installed another.
    EXPECT_NE(dynamic_cast<DesktopHostCalls*>(&hostCalls()), nullptr);
}
