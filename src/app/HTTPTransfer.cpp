/*
 * Runs one HTTP request at a time to the report host. PrepareTransfer splits the host's URL into
 * protocol, host, port and path. StartTransfer then launches a worker thread that connects, sends
 * the request text and decodes the response into mContent and a result code. The caller and the
 * worker share atomic flags: mFinished stops the worker's loops, mAbortRequested turns the final
 * result into kAborted, and mInUse and mWorkerRunning tell when the worker is done. Polling goes
 * through SyncResultWithDemo, so results are written to a recording demo or taken from a playing
 * one.
 */
#include "app/HTTPTransfer.h"

#include <algorithm>
#include <cstdlib>

#include "app/LumoAppBase.h"
#include "app/ReportHost.h"
#include "core/TextUtils.h"
#include "platform/crash/FatalFaults.h"
#include "platform/system/Clock.h"
#include "platform/text/HexDigits.h"

namespace Lumo {

namespace {

constexpr uint32_t kPollSleepMs = 20;
constexpr size_t kReceiveSize = 256;
// Sizes above this are refused rather than risking an overflow downstream.
constexpr int64_t kLargestSize = int64_t{1} << 53;

std::atomic<int> gTransferIdCounter{0};

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Checks value * base + digit <= 2^53 as value <= (limit - digit) / base, so the product is never
// formed when it would pass the limit. Example: "9007199254740992" (2^53) is accepted;
// "9007199254740993" is refused at its last digit, where 900719925474099 exceeds (2^53 - 3) / 10 =
// 900719925474098.
bool AccumulateDigit(int64_t& value, int base, int digit) {
    if (value > (kLargestSize - digit) / base) {
        return false;
    }
    value = value * base + digit;
    return true;
}

}  // namespace

// Blanks around the number are trimmed. An empty text or any non-digit gives false with value 0.
// Example: " 42 " gives 42.
bool ParseContentLength(const std::string& text, int64_t& value) {
    const std::string digits = TrimBlanks(text);
    value = 0;
    if (digits.empty()) {
        return false;
    }
    for (char c : digits) {
        if (c < '0' || c > '9' || !AccumulateDigit(value, 10, c - '0')) {
            value = 0;
            return false;
        }
    }
    return true;
}

// Example: "1a;name=x" keeps "1a" and gives 26. With no ';', find returns npos and the whole line
// is read.
bool ParseChunkSize(const std::string& line, int64_t& value) {
    // A chunk extension (";name=value") follows the size and is ignored.
    const std::string digits = TrimBlanks(line.substr(0, line.find(';')));
    value = 0;
    if (digits.empty()) {
        return false;
    }
    for (char c : digits) {
        const int digit = Platform::HexDigitValue(c);
        if (digit < 0 || !AccumulateDigit(value, 16, digit)) {
            value = 0;
            return false;
        }
    }
    return true;
}

int HTTPTransfer::NextTransferId() {
    return ++gTransferIdCounter;
}

HTTPTransfer::HTTPTransfer() : mTransferId(NextTransferId()) {}

HTTPTransfer::~HTTPTransfer() {
    Abort();
    JoinWorker();
}

// Waits until FinishWorker clears the flag, then joins, so the thread object is free to take a new
// worker.
void HTTPTransfer::JoinWorker() {
    while (mWorkerRunning) {
        Platform::Sleep(kPollSleepMs);
    }
    if (mWorker.joinable()) {
        mWorker.join();
    }
}

// PrepareTransfer resets the transfer and so clears mRequest; the request must be stored after it
// and before StartTransfer hands it to the worker.
void HTTPTransfer::SendRequestString(const std::string& request) {
    PrepareTransfer();
    mRequest = request;
    StartTransfer();
}

void HTTPTransfer::PrepareTransfer() {
    Reset();
    mTransferId = NextTransferId();
    mUrl = GetReportHost();
    mFinished = false;
    mAbortRequested = false;
    mResult = kInProgress;
    mContent.clear();
    mContentLength = 0;
    mWaitSlicesBegun = 0;
    mPort = 80;
    mProtocol.clear();

    size_t hostStart = 0;
    const size_t scheme = mUrl.find("//");
    if (scheme != std::string::npos) {
        mProtocol = scheme > 0 ? mUrl.substr(0, scheme - 1) : std::string();
        hostStart = scheme + 2;
    }
    const size_t slash = mUrl.find('/', hostStart);
    if (slash != std::string::npos) {
        mHost = mUrl.substr(hostStart, slash - hostStart);
        mPath = mUrl.substr(slash);
    } else {
        mHost = mUrl.substr(hostStart);
        mPath = "/";
    }
    const size_t colon = mHost.find(':');
    if (colon != std::string::npos) {
        mPort = std::atoi(mHost.c_str() + colon + 1);
        mHost.erase(colon);
    }
}

// mInUse is set before the playback check, so a replayed transfer also counts as in use. Joining
// first is required because assigning a new thread to a std::thread that is still joinable
// terminates the program.
void HTTPTransfer::StartTransfer() {
    mInUse = true;
    // A replay takes its results from the demo, never from the network.
    if (gLumoApp != nullptr && gLumoApp->mPlayingDemo) {
        return;
    }
    JoinWorker();
    mWorkerRunning = true;
    mWorker = std::thread([this] { TransferThread(); });
}

void HTTPTransfer::Abort() {
    mAbortRequested = true;
    mFinished = true;
}

void HTTPTransfer::Reset() {
    // A running worker is aborted and waited for until it clears mInUse, so no thread touches the
    // fields cleared below.
    if (mWorkerRunning) {
        Abort();
        WaitForTransfer();
    }
    JoinWorker();
    mTransferId = NextTransferId();
    mResult = kIdle;
    mSyncedResult = kIdle;
    mContent.clear();
    mUrl.clear();
    mRequest.clear();
    mPath.clear();
    mFinished = false;
    mAbortRequested = false;
}

void HTTPTransfer::WaitForTransfer() {
    while (mInUse) {
        SyncResultWithDemo();
        Platform::Sleep(kPollSleepMs);
    }
}

int HTTPTransfer::GetResultCode() {
    SyncResultWithDemo();
    return mResult;
}

// Setting mFinished together with the code makes the first failure final: every worker loop stops
// on it.
void HTTPTransfer::SetResult(int code) {
    mResult = code;
    mFinished = true;
}

void HTTPTransfer::TransferThread() {
    Platform::PrepareThreadForFaults();
    Platform::TcpSocket socket;
    if (!socket.Open()) {
        SetResult(kSocketError);
    } else {
        RunTransfer(socket);
    }
    socket.Close();
    FinishWorker();
}

// An abort overrides any result. A result still in progress becomes kDone, so a body ended by the
// peer, the size limit or an unreadable length counts as done. Failure codes set earlier stay.
void HTTPTransfer::FinishWorker() {
    if (mAbortRequested) {
        mResult = kAborted;
    } else if (mResult == kInProgress) {
        mResult = kDone;
    }
    mInUse = false;
    mWorkerRunning = false;
}

void HTTPTransfer::RunTransfer(Platform::TcpSocket& socket) {
    if (mFinished) {
        return;
    }
    uint32_t address = 0;
    if (!Platform::ParseIPv4Address(mHost, address) &&
        !Platform::ResolveIPv4Address(mHost, address)) {
        SetResult(kHostNotFound);
        return;
    }
    switch (socket.StartConnect(address, mPort)) {
        case Platform::TcpSocket::ConnectStart::Connected:
            break;
        case Platform::TcpSocket::ConnectStart::InProgress:
            // A failed wait has already set its result (a refused connection
            // is a socket error).
            if (!WaitForSocket(socket, false)) {
                return;
            }
            break;
        case Platform::TcpSocket::ConnectStart::Failed:
            SetResult(kConnectFailed);
            return;
    }
    // Sends until the whole request is gone, waiting for a writable socket each time; a partial
    // send drops only what went out. Example: 300 bytes with 256 sent leaves 44.
    while (!mRequest.empty() && !mFinished) {
        if (!WaitForSocket(socket, false) || mFinished) {
            return;
        }
        const long sent = socket.Send(mRequest.data(), mRequest.size());
        if (sent <= 0) {
            SetResult(kSendFailed);
            return;
        }
        mRequest.erase(0, static_cast<size_t>(sent));
    }
    if (!mFinished) {
        ReceiveResponse(socket);
    }
}

// Loops in kWaitSliceMs slices until the socket is ready, fails or the transfer is finished. It
// also returns true when mFinished ends the loop, which is why callers test mFinished again
// afterwards.
bool HTTPTransfer::WaitForSocket(Platform::TcpSocket& socket, bool forRead) {
    while (!mFinished) {
        ++mWaitSlicesBegun;
        switch (socket.Wait(forRead, !forRead, kWaitSliceMs)) {
            case Platform::TcpSocket::WaitResult::Ready:
                return true;
            case Platform::TcpSocket::WaitResult::Failed:
                SetResult(kSocketError);
                return false;
            case Platform::TcpSocket::WaitResult::TimedOut:
                break;
        }
    }
    return true;
}

bool HTTPTransfer::KeepContent(const std::string& text, size_t from, size_t count) {
    // The answer is count < room, so an offer that exactly fills the limit also ends the body.
    // Example: with 65500 bytes kept and 40 offered, room is 35, 35 bytes are appended and the
    // answer is false.
    const size_t room = kMaxContentBytes - mContent.size();
    mContent.append(text, from, std::min(count, room));
    return count < room;
}

// buffer holds the received bytes not yet consumed, and position is the first unconsumed one. The
// inner loop consumes header lines, then chunks or a body bound by length or by close. It asks the
// socket for more only when the buffer runs short.
void HTTPTransfer::ReceiveResponse(Platform::TcpSocket& socket) {
    std::string buffer;
    size_t position = 0;
    bool headersDone = false;
    bool chunked = false;
    bool chunkOpen = false;
    int64_t chunkLeft = 0;
    bool lengthKnown = false;
    int64_t expected = 0;

    while (!mFinished) {
        // Consume everything the buffered bytes allow; stop where more bytes
        // are needed.
        for (;;) {
            if (!headersDone) {
                const size_t end = buffer.find("\r\n", position);
                // A line that runs on past the bound is read as far as the
                // bound (a status line in it still counts) and ends the answer.
                const bool overlong =
                    end == std::string::npos && buffer.size() - position > kMaxHeaderLineBytes;
                if (end == std::string::npos && !overlong) {
                    break;
                }
                const std::string line =
                    buffer.substr(position, overlong ? kMaxHeaderLineBytes : end - position);
                position = overlong ? buffer.size() : end + 2;
                if (StartsWith(line, "HTTP/1.")) {
                    // The status code sits at offset 9 of "HTTP/1.x NNN": "HTTP/1.1 200 OK" gives
                    // "200". A line of nine or fewer characters gives an empty status and so
                    // kBadStatus.
                    const std::string status = line.size() > 9 ? line.substr(9, 3) : "";
                    if (status == "404") {
                        SetResult(kNotFound);
                        return;
                    }
                    if (status != "200") {
                        SetResult(kBadStatus);
                        return;
                    }
                } else if (line == "Transfer-Encoding: chunked" ||
                           (StartsWith(line, "Transfer-Encoding: ") &&
                            line.substr(19) != "identity")) {
                    // Header names are matched with exact case and a single space. Any
                    // Transfer-Encoding other than identity is read as chunked.
                    chunked = true;
                } else if (StartsWith(line, "Content-Length: ")) {
                    // An unreadable length ends the body before it starts.
                    if (!ParseContentLength(line.substr(16), expected)) {
                        // The result is still kInProgress here, so FinishWorker reports kDone with
                        // an empty body.
                        return;
                    }
                    mContentLength = expected;
                    lengthKnown = true;
                } else if (line.empty()) {
                    headersDone = true;
                    if (!chunked && lengthKnown && expected == 0) {
                        return;
                    }
                }
                if (overlong) {
                    return;
                }
                continue;
            }
            if (chunked) {
                if (!chunkOpen) {
                    const size_t end = buffer.find("\r\n", position);
                    if (end == std::string::npos) {
                        if (buffer.size() - position > kMaxHeaderLineBytes) {
                            return;
                        }
                        break;
                    }
                    // An unreadable size ends the body there, as the last
                    // chunk does.
                    if (!ParseChunkSize(buffer.substr(position, end - position), chunkLeft) ||
                        chunkLeft == 0) {
                        return;
                    }
                    position = end + 2;
                    chunkOpen = true;
                }
                // Example: for the size line "1a" (26 bytes) with 10 bytes buffered, 10 are kept,
                // chunkLeft becomes 16 and the loop waits for more.
                const int64_t take =
                    std::min(static_cast<int64_t>(buffer.size() - position), chunkLeft);
                if (!KeepContent(buffer, position, static_cast<size_t>(take))) {
                    return;
                }
                position += static_cast<size_t>(take);
                chunkLeft -= take;
                // The chunk's data is complete; its closing CR LF must follow.
                if (chunkLeft > 0 || buffer.size() - position < 2) {
                    break;
                }
                position += 2;
                chunkOpen = false;
                continue;
            }
            if (!lengthKnown) {
                const size_t take = buffer.size() - position;
                if (!KeepContent(buffer, position, take)) {
                    return;
                }
                position = buffer.size();
                break;
            }
            const int64_t take = std::min(static_cast<int64_t>(buffer.size() - position), expected);
            if (!KeepContent(buffer, position, static_cast<size_t>(take))) {
                return;
            }
            position += static_cast<size_t>(take);
            expected -= take;
            if (expected == 0) {
                return;
            }
            break;
        }
        buffer.erase(0, position);
        position = 0;

        if (!WaitForSocket(socket, true) || mFinished) {
            return;  // a failed wait has set its result; an abort ends here
        }
        char received[kReceiveSize];
        const long got = socket.Receive(received, sizeof(received));
        if (got < 0) {
            SetResult(kSocketError);
            return;
        }
        if (got == 0) {
            // The peer closed: whatever arrived is the answer, however short.
            return;
        }
        buffer.append(received, static_cast<size_t>(got));
    }
}

// Playback reads a record of the transfer id (long), the result (byte) and a checked string.
// Recording writes the same layout whenever mResult differs from the last synced value, so each
// change is stored once, with empty content while in progress.
void HTTPTransfer::SyncResultWithDemo() {
    LumoAppBase* app = gLumoApp;
    if (app == nullptr) {
        return;
    }
    DemoStream& demo = app->mDemo;
    Buffer& stream = demo.Stream();
    if (app->mPlayingDemo) {
        // Only a due record of this transfer's own id is taken; another
        // transfer's result waits for its request.
        if (!app->ReadDemoRecordHeader() || demo.HeaderIsShort() ||
            demo.HeaderCode() != DemoCode::TransferResult) {
            return;
        }
        // The id is peeked: for a record of another transfer the read position is restored and the
        // record is left unconsumed, so its header stays held for its own transfer.
        const int position = stream.GetReadBitPos();
        if (static_cast<int>(stream.ReadLong()) != mTransferId) {
            stream.SetReadBitPos(position);
            return;
        }
        const int result = stream.ReadByte();
        std::string content;
        if (!demo.ReadCheckedString(content)) {
            app->FailInvalidDemo();
            return;
        }
        demo.ConsumeRecord();
        mContent = content;
        mResult = result;
        mSyncedResult = result;
    } else if (app->mRecordingDemo) {
        const int result = mResult;
        if (result == mSyncedResult) {
            return;
        }
        demo.WriteLongHeader(app->mUpdateCount, DemoCode::TransferResult);
        stream.WriteLong(static_cast<uint32_t>(mTransferId));
        stream.WriteByte(static_cast<uint8_t>(result));
        stream.WriteString(result == kInProgress ? std::string() : mContent);
        mSyncedResult = result;
    }
}

// A function-local static, made on the first call and destroyed at exit, when its destructor
// aborts and joins any worker.
HTTPTransfer& CrashReportTransfer() {
    static HTTPTransfer transfer;
    return transfer;
}

}  // namespace Lumo
