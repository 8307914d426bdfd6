/*
 * Serves one HTTP exchange on the loopback interface from a thread that the constructor starts.
 * Serve accepts one client, reads the headers and the Content-Length body, sets mRequestDone and
 * sends the canned answer. It then closes the connection, or with keepOpen holds it until the
 * destructor sets mStop. Tests read the request only through Request and Answered, which key on
 * that atomic flag.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace LumoTest {

// A one-connection HTTP server on 127.0.0.1 for the transfer tests: it takes
// the request (headers and a Content-Length body), sends the canned answer
// and then closes or, when asked, keeps the connection open until stopped.
class LocalHttpServer {
public:
    explicit LocalHttpServer(std::string answer, bool keepOpen = false)
        : mAnswer(std::move(answer)), mKeepOpen(keepOpen) {
        mListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, and getsockname below reads back which one it
        // chose.
        address.sin_port = 0;
        bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(mListener, 4);
        socklen_t length = sizeof(address);
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { Serve(); });
    }

    ~LocalHttpServer() {
        mStop = true;
        // Shutting the listener down makes an accept that is still waiting for a client fail, so
        // Serve returns and the join below cannot hang.
        shutdown(mListener, SHUT_RDWR);
        close(mListener);
        mThread.join();
    }

    int Port() const { return mPort; }
    std::string HostSetting() const { return "127.0.0.1:" + std::to_string(mPort); }
    // The request as received (complete once the answer has gone out).
    std::string Request() const { return mRequestDone ? mRequest : std::string(); }
    bool Answered() const { return mRequestDone; }

private:
    void Serve() {
        const int client = accept(mListener, nullptr, nullptr);
        if (client < 0) {
            return;
        }
        char chunk[4096];
        for (;;) {
            const size_t headerEnd = mRequest.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const size_t lengthAt = mRequest.find("Content-Length: ");
                const size_t want =
                    lengthAt == std::string::npos ? 0 : std::stoul(mRequest.substr(lengthAt + 16));
                // The request is complete once the body after the blank line holds want bytes. For
                // example, a header block whose blank line starts at index 96, with Content-Length
                // 5, needs 105 bytes.
                if (mRequest.size() >= headerEnd + 4 + want) {
                    break;
                }
            }
            const ssize_t got = recv(client, chunk, sizeof(chunk), 0);
            if (got <= 0) {
                break;
            }
            mRequest.append(chunk, static_cast<size_t>(got));
        }
        mRequestDone = true;
        if (!mAnswer.empty()) {
            send(client, mAnswer.data(), mAnswer.size(), MSG_NOSIGNAL);
        }
        // Polls every 2 ms until the destructor sets mStop.
        while (mKeepOpen && !mStop) {
            usleep(2000);
        }
        close(client);
    }

    std::string mAnswer;
    bool mKeepOpen;
    int mListener = -1;
    int mPort = 0;
    std::string mRequest;
    std::atomic<bool> mRequestDone{false};
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

}  // namespace LumoTest
