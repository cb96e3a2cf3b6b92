// JsonInterface: the kit's JSON helper and server-request object.
//
// Static functions build RapidJSON documents from text, from resource files and from
// Base64-encoded resource files (the more-games catalogue's data files), write a
// document as compact JSON, and dump a document to the log. Documents are new
// objects that the caller deletes; text that does not parse still gives a document,
// in RapidJSON's parse-error state (HasParseError()), and a file that cannot be read
// gives an empty document in that state too (logged).
//
// An instance sends requests to the server named by the "conn" element of the resource
// "config.xml" and keeps the last successful answer until closeData(). Requests run
// on the engine's HTTP client (engine/net), whose completion arrives on the main thread
// through the main-thread queue. An object destroyed before a completion is never
// called back: its requests are dropped with it. Main thread only.
#pragma once

#include <rapidjson/document.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/scene/Node.h"

class JsonInterface : public engine::Node {
public:
    using Document = rapidjson::Document;

    // A new object with the server address of "config.xml" (missing file or element:
    // logged, and every request is refused). Autoreleased; needs context().mainQueue.
    static JsonInterface* create();

    std::string_view typeName() const override { return "JsonInterface"; }

    // Sends a POST to serverAddress/page.jsp?query and remembers `tag` for its answer.
    // Refused with one log line, nothing sent, when no server address is known or it is
    // no http or https address. Null arguments count as "".
    void sendRequest(const char* tag, const char* page, const char* query);
    // Completion of a request: a success stores tag and body and sets isDataReady; a
    // failure logs "Connect Server Error!" and keeps what was stored.
    void doMessage(const engine::HttpResponse& response);
    // Forgets the stored answer.
    void closeData();

    bool isDataReady = false;
    const std::string& responseData() const { return responseData_; }
    const std::string& responseTag() const { return responseTag_; }
    const std::string& serverAddress() const { return serverAddress_; }
    // Requests sent and not yet answered.
    std::size_t pendingRequests() const { return client_ ? client_->pendingCount() : 0; }

    // The time-outs of the next requests: 10 s to connect and 30 s in all unless changed.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds total);
    std::chrono::milliseconds connectTimeout() const { return connectTimeout_; }
    std::chrono::milliseconds totalTimeout() const { return totalTimeout_; }

    // ---- documents (static, any thread that owns the services used) ----
    static Document* createJson(const char* text);
    // The resource file's text (search paths of context().files), parsed.
    static Document* createJsonFromFile(const char* path);
    // The resource file's text, Base64-decoded (CH::Decode), parsed.
    static Document* createJsonFromFileDecode(const char* path);
    // Writes the document as compact JSON, atomically. A relative path names a file in
    // the writable folder, an absolute one is used as it is. A null document or a
    // document in the parse-error state or a failed write is logged and leaves the old
    // file.
    static void saveJson(Document* document, const char* path);
    // Logs the text, then its tree (tag "json").
    static void jsonPrint(const char* text);
    static void jsonPrintFromFile(const char* path);
    // The recursive dump of jsonPrint; `typeNames` are indexed by rapidjson::Type.
    static void printObject(const char* const* typeNames, const rapidjson::Value& value);

    ~JsonInterface() override;

protected:
    JsonInterface() = default;
    bool init() override;

private:
    std::unique_ptr<engine::HttpClient> client_;
    std::string responseData_;
    std::string responseTag_;
    std::string serverAddress_;
    std::chrono::milliseconds connectTimeout_{10000};
    std::chrono::milliseconds totalTimeout_{30000};
};
