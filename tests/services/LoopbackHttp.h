/*
 * Serves canned HTTP answers from one background thread, taking one connection at a time: it reads
 * the headers, takes the path from the request line, picks an answer, sends it and closes. The
 * test thread may set answers and read counters meanwhile, so the answers and per-path counts are
 * guarded by one mutex and the total is atomic. The server listens once constructed, and the
 * destructor stops and joins its thread.
 */
#pragma once
// A small HTTP server on 127.0.0.1 (a free port) for tests: each request gets the answer set for
// its path, else the current answer; an answer can hold the connection open without replying, or
// announce another length than the body it sends (a cut or oversize download).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackHttpServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string extraHeaders;  // "Name: value\r\n" lines
        bool hang = false;         // never answer
        long long announcedLength = -1;  // the Content-Length sent; -1: the body's size
        Answer() = default;
        Answer(int status_, std::string body_, std::string extraHeaders_ = "", bool hang_ = false)
            : status(status_), body(std::move(body_)), extraHeaders(std::move(extraHeaders_)), hang(hang_) {}
    };

    LoopbackHttpServer() {
        mListen = socket(AF_INET, SOCK_STREAM, 0);
        int yes = 1;
        setsockopt(mListen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 leaves the choice to the system at bind, so getsockname has to follow bind to
        // learn the number Url() prints.
        addr.sin_port = 0;
        bind(mListen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        getsockname(mListen, reinterpret_cast<sockaddr*>(&addr), &len);
        mPort = ntohs(addr.sin_port);
        listen(mListen, 8);
        mThread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer() {
        mStop = true;
        // Shutting the socket down wakes a blocked accept on Linux; it then fails and Serve
        // returns. The join comes before mHeld is walked, so no connection can be added meanwhile.
        shutdown(mListen, SHUT_RDWR);
        close(mListen);
        if (mThread.joinable()) mThread.join();
        std::lock_guard lock(mMutex);
        for (int fd : mHeld) close(fd);
    }

    std::string Url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(mPort) + path;
    }
    void SetAnswer(Answer answer) {
        std::lock_guard lock(mMutex);
        mAnswer = std::move(answer);
    }
    // The answer of requests for this path (from the "/" on, without the query).
    void SetAnswer(const std::string& path, Answer answer) {
        std::lock_guard lock(mMutex);
        mPathAnswers[path] = std::move(answer);
    }
    int Requests() const { return mRequests.load(); }
    // Counts hanging requests too; a path that was never requested gives 0.
    int Requests(const std::string& path) const {
        std::lock_guard lock(mMutex);
        auto it = mPathRequests.find(path);
        return it == mPathRequests.end() ? 0 : it->second;
    }

private:
    void Serve() {
        while (!mStop) {
            int fd = accept(mListen, nullptr, nullptr);
            if (fd < 0) return;
            std::string request;
            char buf[2048];
            // The blank line may arrive split over two reads, so the whole text is searched again.
            // A request body is not waited for.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(fd, buf, sizeof(buf), 0);
                if (n <= 0) break;
                request.append(buf, size_t(n));
            }
            std::string path;
            // "GET /config.json?v=2 HTTP/1.1" gives "/config.json".
            if (size_t sp = request.find(' '); sp != std::string::npos) {
                size_t end = request.find_first_of(" ?", sp + 1);
                path = request.substr(sp + 1, end == std::string::npos ? std::string::npos : end - sp - 1);
            }
            // A copy, so the lock is released before sending and SetAnswer never waits for a slow
            // client.
            Answer answer;
            {
                std::lock_guard lock(mMutex);
                ++mPathRequests[path];
                ++mRequests;
                auto it = mPathAnswers.find(path);
                answer = it != mPathAnswers.end() ? it->second : mAnswer;
                // The socket stays open in mHeld until destruction while the loop goes on to serve
                // other connections.
                if (answer.hang) {
                    mHeld.push_back(fd);
                    continue;
                }
            }
            // With body "abc" and announcedLength 10 the client is promised ten bytes, gets three
            // and then sees the close.
            std::string text = "HTTP/1.1 " + std::to_string(answer.status) + " X\r\nContent-Type: application/json\r\n" +
                               answer.extraHeaders + "Content-Length: " +
                               std::to_string(answer.announcedLength >= 0 ? size_t(answer.announcedLength) : answer.body.size()) +
                               "\r\nConnection: close\r\n\r\n" + answer.body;
            size_t sent = 0;
            // send may take part of the text, hence the loop. MSG_NOSIGNAL turns a client that
            // hung up into an error return instead of a SIGPIPE that ends the process.
            while (sent < text.size()) {
                ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += size_t(n);
            }
            close(fd);
        }
    }

    int mListen = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mRequests{0};
    mutable std::mutex mMutex;
    Answer mAnswer;
    std::map<std::string, Answer> mPathAnswers;
    std::map<std::string, int> mPathRequests;
    std::vector<int> mHeld;
    std::thread mThread;
};

}  // namespace testing_support
