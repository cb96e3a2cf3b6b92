// engine::HttpClient in the browser build, in place of engine/net/HttpClient.cpp (libcurl has
// no browser build, and a page may fetch only from hosts that allow it). Every request
// completes as a failure that says so, on the main thread during a later frame, under the
// same rules as the desktop client: exactly once, never after the client is gone.
#include "engine/net/HttpClient.h"

#include <cassert>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {

struct HttpClient::Shared {
    MainThreadQueue* queue = nullptr;
    bool alive = true;
    std::size_t pending = 0;
};

HttpClient::HttpClient(MainThreadQueue* queue) : shared_(std::make_shared<Shared>()) {
    assert(queue && "an HttpClient needs the main-thread queue");
    shared_->queue = queue;
}

HttpClient::~HttpClient() { shared_->alive = false; }

void HttpClient::send(HttpRequest request, Completion completion) {
    DL_LOGI("http", "the browser build sends no requests: %s fails", request.url.c_str());
    ++shared_->pending;
    HttpResponse response;
    response.tag = std::move(request.tag);
    response.error = "the browser build sends no requests";
    shared_->queue->post([keep = shared_, response = std::move(response), completion = std::move(completion)]() {
        if (!keep->alive) return;
        --keep->pending;
        if (completion) completion(response);
    });
}

std::size_t HttpClient::pendingCount() const { return shared_->alive ? shared_->pending : 0; }

}  // namespace engine
