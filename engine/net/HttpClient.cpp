/*
 * Runs HTTP requests on a libcurl multi handle driven by one worker thread and passes the results
 * to the main thread. send() puts a job in a mutex-guarded list and wakes the worker; run() moves
 * it to its own list of active transfers, and finish() posts the completion. The state lives in a
 * Shared object held by shared_ptr, so a task still queued after the client's death can read its
 * alive flag. The destructor has to stop and join the worker before it frees the multi handle.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace engine {
namespace {

constexpr const char* kTag = "http";

bool isWebAddress(const std::string& url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}


void initialiseCurlOnce() {
    // The once_flag is shared by all clients, so libcurl's global set-up runs a single time
    // however many are made, and before the first handle exists.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Shared {
    // One request with everything libcurl points into while it runs. It stays at one heap address
    // as its unique_ptr moves between lists, so the raw pointers given to the easy handle remain
    // valid.
    struct Job {
        HttpRequest request;
        Completion completion;
        CURL* easy = nullptr;
        std::string body;
        char error[CURL_ERROR_SIZE] = {};
        bool tooLong = false;

        // libcurl's write callback: keeps the body up to the request's bound; returning
        // less than it was given ends the transfer with a write error.
        static std::size_t append(char* data, std::size_t size, std::size_t count, void* self) {
            auto* job = static_cast<Job*>(self);
            const std::size_t n = size * count;
            // Subtracting from the bound avoids overflow in the sum, and the min keeps the
            // difference from wrapping. With a bound of 10 and 7 bytes held, 3 more fit and 4 end
            // the transfer.
            if (n > job->request.maxBodyBytes - std::min(job->body.size(), job->request.maxBodyBytes)) {
                job->tooLong = true;
                return 0;
            }
            job->body.append(data, n);
            return n;
        }
    };

    MainThreadQueue* queue = nullptr;
    // Main thread only.
    bool alive = true;
    // Raised in send() and lowered in the task that finish() posts, both on the main thread, so it
    // needs no lock.
    std::size_t pending = 0;

    // Guarded by `mutex`: requests not yet taken by the worker, and the stop flag.
    std::mutex mutex;
    std::vector<std::unique_ptr<Job>> incoming;
    bool stop = false;

    CURLM* multi = nullptr;
    std::thread worker;

    // Worker: hands one finished job to the main thread.
    void finish(const std::shared_ptr<Shared>& keep, std::unique_ptr<Job> job, HttpResponse response) {
        auto task = [keep, completion = std::move(job->completion), response = std::move(response)]() {
            if (!keep->alive) return;  // the client is gone: its owner must not be called
            // Lowered before the call, so a completion that asks pendingCount() no longer counts
            // itself.
            --keep->pending;
            if (completion) completion(response);
        };
        queue->post(std::move(task));
    }

    void run(std::shared_ptr<Shared> keep) {
        std::list<std::unique_ptr<Job>> active;
        for (;;) {
            std::vector<std::unique_ptr<Job>> taken;
            {
                std::lock_guard lock(mutex);
                if (stop) break;
                // Swapping keeps the lock short: handles are set up after it is released, and
                // send() does not wait for that.
                taken.swap(incoming);
            }
            for (auto& job : taken) {
                if (!isWebAddress(job->request.url)) {
                    HttpResponse r;
                    r.tag = job->request.tag;
                    r.error = "only http and https addresses are fetched";
                    finish(keep, std::move(job), std::move(r));
                    continue;
                }
                CURL* easy = curl_easy_init();
                if (!easy) {
                    HttpResponse r;
                    r.tag = job->request.tag;
                    r.error = "the transfer could not be set up";
                    finish(keep, std::move(job), std::move(r));
                    continue;
                }
                job->easy = easy;
                curl_easy_setopt(easy, CURLOPT_URL, job->request.url.c_str());
                curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
                // Keeps libcurl from using signals for time-outs, which would be unsuitable on a
                // worker thread.
                curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job->request.connectTimeout.count()));
                curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(job->request.totalTimeout.count()));
                curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Job::append);
                curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
                curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->error);
                if (job->request.method == HttpMethod::Post) {
                    curl_easy_setopt(easy, CURLOPT_POST, 1L);
                    // The explicit size lets a body contain zero bytes. libcurl does not copy
                    // POSTFIELDS, so the string must stay unchanged in the job until the transfer
                    // ends.
                    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job->request.body.size()));
                    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job->request.body.data());
                }
                curl_easy_setopt(easy, CURLOPT_PRIVATE, job.get());
                curl_multi_add_handle(multi, easy);
                active.push_back(std::move(job));
            }

            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                Job* done = nullptr;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &done);
                // Copied now because removing the handle below invalidates the message.
                const CURLcode code = msg->data.result;
                HttpResponse r;
                r.tag = done->request.tag;
                curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &r.status);
                // Tested before the code: stopping in append() also shows up as a write error,
                // which would hide the real reason.
                if (done->tooLong) {
                    r.error = "the answer is longer than " + std::to_string(done->request.maxBodyBytes) + " bytes";
                } else if (code != CURLE_OK) {
                    r.error = done->error[0] ? done->error : curl_easy_strerror(code);
                } else if (r.status < 200 || r.status > 299) {
                    r.error = "the server answered with status " + std::to_string(r.status);
                } else {
                    r.succeeded = true;
                }
                // A failed status keeps its body, so the page sent with a 404 still reaches the
                // completion.
                if (!done->tooLong) r.body = std::move(done->body);
                curl_multi_remove_handle(multi, msg->easy_handle);
                curl_easy_cleanup(msg->easy_handle);
                for (auto it = active.begin(); it != active.end(); ++it) {
                    if (it->get() != done) continue;
                    std::unique_ptr<Job> job = std::move(*it);
                    active.erase(it);
                    job->easy = nullptr;
                    finish(keep, std::move(job), std::move(r));
                    // The erased iterator must not be advanced, and both job and response have
                    // been moved away.
                    break;
                }
            }
            // Sleeps until a socket is ready, a libcurl timer is due, a second passes or
            // curl_multi_wakeup() is called. A wake-up sent before the poll begins makes it return
            // at once, so a new job is not left waiting.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Stopped: abandon what is still running; nobody is told.
        for (auto& job : active) {
            // Handles are detached and freed before the jobs holding their buffers are destroyed
            // with the list.
            curl_multi_remove_handle(multi, job->easy);
            curl_easy_cleanup(job->easy);
        }
    }
};

HttpClient::HttpClient(MainThreadQueue* queue) : shared_(std::make_shared<Shared>()) {
    assert(queue && "an HttpClient needs the main-thread queue");
    initialiseCurlOnce();
    shared_->queue = queue;
    shared_->multi = curl_multi_init();
    if (!shared_->multi) {
        DL_LOGE(kTag, "no transfer handle: requests will not be sent");
        return;
    }
    shared_->worker = std::thread([s = shared_.get(), keep = shared_]() { s->run(keep); });
}

HttpClient::~HttpClient() {
    // Set first, so tasks already in the main-thread queue return without calling their
    // completion.
    shared_->alive = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
        shared_->incoming.clear();
    }
    if (shared_->multi) curl_multi_wakeup(shared_->multi);
    // The worker uses the multi handle until it exits, so the join comes before the cleanup.
    if (shared_->worker.joinable()) shared_->worker.join();
    if (shared_->multi) curl_multi_cleanup(shared_->multi);
    shared_->multi = nullptr;
}

void HttpClient::send(HttpRequest request, Completion completion) {
    auto job = std::make_unique<Shared::Job>();
    job->request = std::move(request);
    job->completion = std::move(completion);
    ++shared_->pending;
    if (!shared_->multi) {
        HttpResponse r;
        r.tag = job->request.tag;
        r.error = "no transfer handle";
        // Even this failure goes through the queue, so the completion does not run inside send().
        shared_->finish(shared_, std::move(job), std::move(r));
        return;
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(shared_->multi);
}

std::size_t HttpClient::pendingCount() const { return shared_->alive ? shared_->pending : 0; }

}  // namespace engine
