/*
 * Turns text, plain files and encoded files into JSON documents, writes and logs such documents,
 * and fetches answers from a server. The static functions share readResource for input and
 * kit::parseJsonText for parsing, so they fail in the same way. An instance reads its server
 * address once in init; sendRequest then posts through client_, and doMessage stores the answer.
 * The owner watches isDataReady, reads the tag and body, and calls closeData. There is one answer
 * slot for all requests, so a later success replaces an answer not yet read.
 */
#include "game/kit/JsonInterface.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <tinyxml2.h>

#include <optional>

#include "engine/app/Context.h"
#include "engine/assets/FileSystem.h"
#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "game/kit/CH.h"
#include "game/kit/JsonText.h"

namespace {

constexpr const char* kTag = "json";
constexpr const char* kConfigFile = "config.xml";

// Gives nullopt, after one log line, for a null or empty path, a missing file system or a failed
// read. An empty string that was read still counts as text and goes on to the parser.
std::optional<std::string> readResource(const char* path) {
    if (!path || !*path) {
        DL_LOGW(kTag, "no file name given");
        return std::nullopt;
    }
    if (!engine::hasContext() || !engine::context().files) {
        DL_LOGW(kTag, "%s: no file system to read it from", path);
        return std::nullopt;
    }
    std::optional<std::string> text = engine::context().files->readFile(path);
    if (!text) DL_LOGW(kTag, "%s: the file cannot be read", path);
    return text;
}

// The dump stops descending here (a diagnostic, not worth a deep recursion).
constexpr int kMaxDumpDepth = 64;

JsonInterface::Document* parse(const std::string& text) { return kit::parseJsonText(text); }

// An empty document in the parse-error state, for a file that could not be read.
JsonInterface::Document* unreadable() { return kit::parseJsonText({}); }

bool isWebAddress(const std::string& address) {
    return CH::startWith(address, "http://", true) || CH::startWith(address, "https://", true);
}

void dump(const char* const* typeNames, const rapidjson::Value& value, int depth);

// Logs a scalar on one line and sends an array or object back to dump one level deeper; the two
// functions recurse through each other.
void logValue(const char* prefix, const char* const* typeNames, const rapidjson::Value& v, int depth) {
    if (v.IsString()) {
        // Whole, however long (the formatted log lines stop at 1 KB).
        engine::log(engine::LogLevel::Debug, kTag, std::string(prefix) + std::string(v.GetString(), v.GetStringLength()));
    } else if (v.IsInt()) {
        // Tested before IsNumber, which is true for integers as well: 3 is logged as "3", not
        // "3.000000". A whole number too large for an int, such as 5000000000, takes the
        // floating-point branch.
        DL_LOGD(kTag, "%s%d", prefix, v.GetInt());
    } else if (v.IsNumber()) {
        DL_LOGD(kTag, "%s%f", prefix, v.GetDouble());
    } else if (v.IsArray() || v.IsObject()) {
        dump(typeNames, v, depth + 1);
    } else {
        DL_LOGD(kTag, "%s%s", prefix, typeNames[v.GetType()]);
    }
}

void dump(const char* const* typeNames, const rapidjson::Value& value, int depth) {
    // The outermost value has depth 0, so containers at depths 0 to 64 are dumped and one at depth
    // 65 is replaced by this line.
    if (depth > kMaxDumpDepth) {
        DL_LOGD(kTag, "(deeper levels left out)");
        return;
    }
    if (value.IsArray()) {
        for (const rapidjson::Value& element : value.GetArray()) logValue("ArrayData:", typeNames, element, depth);
        DL_LOGD(kTag, "__________________________End A Array_");
    } else if (value.IsObject()) {
        for (const auto& member : value.GetObject()) {
            DL_LOGD(kTag, "Key:%s  Type:[%s]", member.name.GetString(), typeNames[member.value.GetType()]);
            logValue("Value:", typeNames, member.value, depth);
        }
        DL_LOGD(kTag, "__________________________End A Object_");
    } else {
        // Reached when the whole document is a single scalar. Arrays and objects were handled
        // above, so logValue cannot call back into dump from here.
        logValue("Value:", typeNames, value, depth);
    }
}

}  // namespace

JsonInterface* JsonInterface::create() {
    auto* object = new JsonInterface();
    return engine::finishCreate(object, object->init());
}

// Fails only when the base node does. Without a queue, a config file or an address the object
// still comes up, and sendRequest refuses because client_ is null or serverAddress_ is empty.
bool JsonInterface::init() {
    if (!Node::init()) return false;
    if (engine::hasContext() && engine::context().mainQueue) {
        client_ = std::make_unique<engine::HttpClient>(engine::context().mainQueue);
    } else {
        DL_LOGW(kTag, "no main-thread queue: requests will be refused");
    }
    std::optional<std::string> config;
    if (engine::hasContext() && engine::context().files) config = engine::context().files->readFile(kConfigFile);
    if (!config) {
        DL_LOGW(kTag, "%s cannot be read: requests will be refused", kConfigFile);
        return true;
    }
    tinyxml2::XMLDocument xml;
    const tinyxml2::XMLElement* conn = nullptr;
    if (xml.Parse(config->data(), config->size()) == tinyxml2::XML_SUCCESS && xml.RootElement())
        conn = xml.RootElement()->FirstChildElement("conn");
    // GetText is null for an element without text, such as <conn/>, and a std::string must not be
    // assigned from null.
    if (!conn || !conn->GetText()) {
        DL_LOGW(kTag, "%s has no \"conn\" element with the server address: requests will be refused", kConfigFile);
        return true;
    }
    // The string takes a copy, because GetText points into xml, which is destroyed when this
    // function returns.
    serverAddress_ = conn->GetText();
    return true;
}

JsonInterface::~JsonInterface() {
    // The client drops the completions of every request still out, so none reaches
    // this object once it is gone.
    client_.reset();
}

void JsonInterface::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total) {
    connectTimeout_ = connect;
    totalTimeout_ = total;
}

// Nothing is returned, so a caller learns of a refusal only from the log; no completion follows
// it.
void JsonInterface::sendRequest(const char* tag, const char* page, const char* query) {
    if (serverAddress_.empty() || !client_) {
        DL_LOGW(kTag, "request \"%s\" refused: no server address (\"conn\" of %s)", tag ? tag : "", kConfigFile);
        return;
    }
    if (!isWebAddress(serverAddress_)) {
        DL_LOGW(kTag, "request \"%s\" refused: the server address \"%s\" is no http or https address",
                tag ? tag : "", serverAddress_.c_str());
        return;
    }
    engine::HttpRequest request;
    request.url = serverAddress_ + "/" + (page ? page : "") + ".jsp?" + (query ? query : "");
    request.method = engine::HttpMethod::Post;
    request.tag = tag ? tag : "";
    request.connectTimeout = connectTimeout_;
    request.totalTimeout = totalTimeout_;
    // Capturing the bare this relies on the destructor resetting client_ before the object goes.
    client_->send(std::move(request), [this](const engine::HttpResponse& response) { doMessage(response); });
}

// With several requests out, answers are stored in order of arrival, not of sending; the tag tells
// the reader which request an answer belongs to.
void JsonInterface::doMessage(const engine::HttpResponse& response) {
    if (!response.succeeded) {
        DL_LOGW(kTag, "Connect Server Error! (%s: %s)", response.tag.c_str(), response.error.c_str());
        return;
    }
    responseTag_ = response.tag;
    responseData_ = response.body;
    isDataReady = true;
}

// Requests still out are not cancelled, so a later completion can set isDataReady again.
void JsonInterface::closeData() {
    isDataReady = false;
    responseTag_.clear();
    responseData_.clear();
}

// Null counts as empty text, which is not valid JSON, so the caller gets a document in the error
// state and not a null pointer.
JsonInterface::Document* JsonInterface::createJson(const char* text) {
    return parse(text ? std::string(text) : std::string());
}

JsonInterface::Document* JsonInterface::createJsonFromFile(const char* path) {
    std::optional<std::string> text = readResource(path);
    return text ? parse(*text) : unreadable();
}

// Differs from createJsonFromFile only in decoding the text before the parse. An unreadable file
// skips the decoding.
JsonInterface::Document* JsonInterface::createJsonFromFileDecode(const char* path) {
    std::optional<std::string> text = readResource(path);
    return text ? parse(CH::Decode(*text)) : unreadable();
}

// The document is only read here; the caller still owns it and deletes it.
void JsonInterface::saveJson(Document* document, const char* path) {
    if (!document || !path || !*path) {
        DL_LOGW(kTag, "saveJson: no document or no file name");
        return;
    }
    // A document fresh from a failed parse has a null root, so writing it would replace the old
    // file with the word "null".
    if (document->HasParseError()) {
        DL_LOGW(kTag, "saveJson %s: the document holds a parse error, not data; not written", path);
        return;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The writer refuses numbers that JSON cannot express, such as NaN and infinity. The text is
    // built completely in memory first, so such a refusal happens before any file is touched.
    if (!document->Accept(writer)) {
        DL_LOGW(kTag, "saveJson %s: the document cannot be written (parse error or bad value)", path);
        return;
    }
    const std::string_view bytes(buffer.GetString(), buffer.GetSize());
    // A leading slash marks an absolute path, which bypasses the engine's file system object and
    // therefore works without a context.
    if (path[0] == '/') {
        std::string error;
        if (!engine::writeFileAtomically(path, bytes.data(), bytes.size(), &error))
            DL_LOGW(kTag, "saveJson %s: %s", path, error.c_str());
        return;
    }
    if (!engine::hasContext() || !engine::context().files) {
        DL_LOGW(kTag, "saveJson %s: no writable folder", path);
        return;
    }
    if (!engine::context().files->writeWritableFile(path, bytes)) DL_LOGW(kTag, "saveJson %s: not written", path);
}

void JsonInterface::jsonPrint(const char* text) {
    const std::string source = text ? text : "";
    // Logged before parsing, so that text which turns out not to be JSON can still be seen.
    engine::log(engine::LogLevel::Debug, kTag, source);
    // The order must match rapidjson::Type, where null is 0 and number is 6, because GetType() is
    // used directly as the index.
    static const char* const kTypeNames[] = {"Null", "False", "True", "Object", "Array", "String", "Number"};
    Document document;
    // The same flags as kit::parseJsonText, so the dump accepts exactly what the create functions
    // accept. The document is a local here and needs no delete.
    document.Parse<kit::kJsonParseFlags>(source.data(), source.size());
    if (document.HasParseError()) {
        DL_LOGD(kTag, "(not JSON: nothing to dump)");
        return;
    }
    printObject(kTypeNames, document);
}

void JsonInterface::jsonPrintFromFile(const char* path) {
    std::optional<std::string> text = readResource(path);
    if (text) jsonPrint(text->c_str());
}

void JsonInterface::printObject(const char* const* typeNames, const rapidjson::Value& value) {
    dump(typeNames, value, 0);
}
