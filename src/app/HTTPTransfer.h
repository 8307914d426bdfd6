#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/net/TcpSocket.h"

namespace Lumo {

// A minimal HTTP/1.x client: sends one prepared request text to the report
// host over TCP on a worker thread of its own and decodes the response's
// status, Content-Length and chunked body into a result code the caller
// polls. Results are recorded into and replayed from demo files, so a replay
// sees the same outcomes without touching the network.
class HTTPTransfer {
public:
    enum Result {
        kDone = 0,
        kIdle = 1,
        kInProgress = 2,
        kNotFound = 3,
        kBadStatus = 4,
        kAborted = 5,
        kSocketError = 6,
        kHostNotFound = 7,
        kConnectFailed = 8,
        kSendFailed = 9,
    };

    // The most body bytes kept: what a demo record's string carries, so a
    // replay sees the same content. A longer body ends the transfer there.
    static constexpr size_t kMaxContentBytes = 0xFFFF;
    // The longest header line read; a longer one ends the transfer.
    static constexpr size_t kMaxHeaderLineBytes = 8192;
    // The worker waits on its socket in slices of this length, so that an
    // abort is noticed within one slice.
    static constexpr int kWaitSliceMs = 100;

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    // Prepares the transfer to the report host and starts it with this request.
    void SendRequestString(const std::string& request);
    void PrepareTransfer();
    void StartTransfer();
    // Sets abort and finished; the worker notices within one wait slice.
    void Abort();
    // Ends a running worker (abort and wait), then back to idle with a new id.
    void Reset();
    // While in use: synchronise with the demo, sleep 20 ms.
    void WaitForTransfer();
    int GetResultCode();
    void SetResult(int code);

    int GetTransferId() const { return mTransferId; }
    // The body received; read it once the result is final.
    const std::string& GetContent() const { return mContent; }
    const std::string& GetHost() const { return mHost; }
    int GetPort() const { return mPort; }
    const std::string& GetPath() const { return mPath; }
    bool IsInUse() const { return mInUse; }
    // How many socket wait slices the worker has begun since the transfer
    // started: after an abort it begins at most the one it was entering.
    int WaitSlicesBegun() const { return mWaitSlicesBegun; }

    // Matches recorded results to this transfer's requests (Part of the demo
    // stream): replays the recorded result while playing, records a changed
    // result while recording.
    void SyncResultWithDemo();

private:
    void TransferThread();
    void RunTransfer(Platform::TcpSocket& socket);
    bool WaitForSocket(Platform::TcpSocket& socket, bool forRead);
    // Reads the response. Only its status line can fail the transfer: a body
    // cut short, an unreadable size or an overlong line just end the body.
    void ReceiveResponse(Platform::TcpSocket& socket);
    // Keeps up to count more body bytes from text; false once the content is
    // full.
    bool KeepContent(const std::string& text, size_t from, size_t count);
    void FinishWorker();
    void JoinWorker();
    static int NextTransferId();

    int mTransferId;
    std::string mRequest;
    std::string mUrl;
    std::string mProtocol;
    std::string mHost;
    int mPort = 80;
    std::string mPath;
    int64_t mContentLength = 0;
    std::string mContent;
    std::atomic<bool> mInUse{false};
    std::atomic<bool> mWorkerRunning{false};
    std::atomic<bool> mFinished{false};
    std::atomic<bool> mAbortRequested{false};
    std::atomic<int> mResult{kIdle};
    std::atomic<int> mWaitSlicesBegun{0};
    int mSyncedResult = kIdle;
    std::thread mWorker;
};

// The process's one transfer, used by the crash report upload.
HTTPTransfer& CrashReportTransfer();

// Size fields of a response, parsed without overflow: false for anything but
// digits (decimal) or hexadecimal digits with an optional ";extension" (chunk
// sizes), and for values above 2^53.
bool ParseContentLength(const std::string& text, int64_t& value);
bool ParseChunkSize(const std::string& line, int64_t& value);

}  // namespace Lumo
