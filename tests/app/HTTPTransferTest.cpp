#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "ChildProcess.h"
#include "LocalHttpServer.h"
#include "app/DemoStream.h"
#include "app/HTTPTransfer.h"
#include "app/ReportHost.h"

using Lumo::HTTPTransfer;
using LumoTest::LocalHttpServer;

namespace {

const char kRequest[] = "GET / HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n";

// How long a test waits for the transfer's worker: far more than it needs on
// a slow, busy machine (a name that does not resolve may wait on the
// resolver's time-outs), so that only a transfer that never ends fails.
constexpr std::chrono::seconds kWorkerBound(60);

// Polls until the condition holds; false when the stretched bound passed
// first.
template <typename Condition>
bool PollUntil(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + LumoTest::StretchedBound(kWorkerBound);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Polls as the progress window does until the result is final; -1 when it
// never is.
int WaitForResult(HTTPTransfer& transfer) {
    int code = HTTPTransfer::kIdle;
    const bool final = PollUntil([&] {
        code = transfer.GetResultCode();
        return code != HTTPTransfer::kInProgress && code != HTTPTransfer::kIdle;
    });
    return final ? code : -1;
}

class HostSetting {
public:
    explicit HostSetting(const std::string& host) { Lumo::SetReportHost(host); }
    ~HostSetting() { Lumo::SetReportHost(""); }
};

struct ResponseCase {
    const char* name;
    std::string answer;
    bool keepOpen;
    int result;
    std::string content;
};

class HTTPResponseTest : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(HTTPResponseTest, DecodesTheAnswer) {
    const ResponseCase& c = GetParam();
    LocalHttpServer server(c.answer, c.keepOpen);
    HostSetting host(server.HostSetting());
    HTTPTransfer transfer;
    transfer.SendRequestString(kRequest);
    EXPECT_EQ(WaitForResult(transfer), c.result);
    EXPECT_EQ(transfer.GetContent(), c.content);
    transfer.Reset();
}

const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyz";

INSTANTIATE_TEST_SUITE_P(
    Answers, HTTPResponseTest,
    ::testing::Values(
        // Done once the announced length has arrived, though the peer stays.
        ResponseCase{"LengthWhileOpen", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true,
                     HTTPTransfer::kDone, "hello"},
        ResponseCase{"BodyToClose", "HTTP/1.1 200 OK\r\n\r\nuntil the end", false,
                     HTTPTransfer::kDone, "until the end"},
        ResponseCase{"Chunked",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1A\r\n" + kAlphabet +
                         "\r\n0\r\n\r\n",
                     true, HTTPTransfer::kDone, kAlphabet},
        ResponseCase{"ChunkExtension",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1a;x=y\r\n" + kAlphabet +
                         "\r\n3\r\nABC\r\n0\r\n\r\n",
                     false, HTTPTransfer::kDone, kAlphabet + "ABC"},
        ResponseCase{"NotFound", "HTTP/1.1 404 Not Found\r\n\r\n", false, HTTPTransfer::kNotFound,
                     ""},
        ResponseCase{"Found", "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\n", false,
                     HTTPTransfer::kBadStatus, ""},
        ResponseCase{"ServerError", "HTTP/1.1 500 Internal Server Error\r\n\r\n", false,
                     HTTPTransfer::kBadStatus, ""},
        // Only the status line can fail a transfer: a body cut short, an
        // unreadable size and headers that break off end with "done" and
        // what arrived.
        ResponseCase{"ShortBody", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten..", false,
                     HTTPTransfer::kDone, "only ten.."},
        ResponseCase{"ChunkedCutShort",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", false,
                     HTTPTransfer::kDone, "hello"},
        ResponseCase{
            "BadChunkSize",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", false,
            HTTPTransfer::kDone, ""},
        ResponseCase{"OverflowingLength",
                     "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nx", false,
                     HTTPTransfer::kDone, ""},
        ResponseCase{"HeadersCutShort", "HTTP/1.1 200 OK\r\nContent-Le", false,
                     HTTPTransfer::kDone, ""},
        // Bounded while the server keeps sending and never closes: a body
        // without a length is kept up to the most a demo record carries, and
        // a header line without an end is read no further than its bound.
        ResponseCase{"EndlessBodyWithoutLength",
                     "HTTP/1.1 200 OK\r\n\r\n" + std::string(200000, 'b'), true,
                     HTTPTransfer::kDone, std::string(HTTPTransfer::kMaxContentBytes, 'b')},
        ResponseCase{"LongBodyWithLength",
                     "HTTP/1.1 200 OK\r\nContent-Length: 200000\r\n\r\n" +
                         std::string(200000, 'l'),
                     true, HTTPTransfer::kDone, std::string(HTTPTransfer::kMaxContentBytes, 'l')},
        ResponseCase{"EndlessHeaderLine",
                     "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(200000, 'h'), true,
                     HTTPTransfer::kDone, ""},
        ResponseCase{"EndlessStatusLine", "HTTP/1.1 500 " + std::string(200000, 's'), true,
                     HTTPTransfer::kBadStatus, ""},
        ResponseCase{"EndlessChunkSizeLine",
                     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                         std::string(200000, '0'),
                     true, HTTPTransfer::kDone, ""}),
    [](const ::testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

TEST(HTTPTransferTest, SendsTheWholeRequestToTheHostAndPort) {
    LocalHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    HostSetting host(server.HostSetting() + "/ignored/path");
    HTTPTransfer transfer;
    const std::string body(100000, 'x');
    const std::string request =
        "POST /p HTTP/1.1\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    transfer.SendRequestString(request);
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::kDone);
    EXPECT_EQ(transfer.GetHost(), "127.0.0.1");
    EXPECT_EQ(transfer.GetPort(), server.Port());
    EXPECT_EQ(transfer.GetPath(), "/ignored/path");
    EXPECT_EQ(server.Request(), request);
}

TEST(HTTPTransferTest, UnresolvableHostGivesItsCode) {
    HostSetting host("no-such-host.invalid");
    HTTPTransfer transfer;
    transfer.SendRequestString(kRequest);
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::kHostNotFound);
}

TEST(HTTPTransferTest, RefusedConnectionIsASocketError) {
    int port = 0;
    {
        // A port that was just free: nothing listens there any more.
        LocalHttpServer closed("");
        port = closed.Port();
    }
    HostSetting host("127.0.0.1:" + std::to_string(port));
    HTTPTransfer transfer;
    transfer.SendRequestString(kRequest);
    EXPECT_EQ(WaitForResult(transfer), HTTPTransfer::kSocketError);
}

TEST(HTTPTransferTest, AbortEndsAWaitingTransferWithinOneWaitSlice) {
    // The server takes the request and never answers: the worker waits for
    // the answer slice after slice.
    LocalHttpServer server("", true);
    HostSetting host(server.HostSetting());
    HTTPTransfer transfer;
    transfer.SendRequestString(kRequest);
    ASSERT_TRUE(PollUntil([&] { return server.Answered(); }));
    const int sent = transfer.WaitSlicesBegun();
    ASSERT_TRUE(PollUntil([&] { return transfer.WaitSlicesBegun() > sent; }));
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::kInProgress);

    const int atAbort = transfer.WaitSlicesBegun();
    transfer.Abort();
    ASSERT_TRUE(PollUntil([&] { return !transfer.IsInUse(); })) << "the abort was not noticed";
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::kAborted);
    // The slice under way when the abort came, and at most the one the
    // worker was entering, each of one bounded wait: however slowly a busy
    // machine runs the worker, it waits no longer than that.
    EXPECT_LE(transfer.WaitSlicesBegun() - atAbort, 1);
}

TEST(HTTPTransferTest, ResetReturnsToIdleWithANewId) {
    HTTPTransfer transfer;
    const int id = transfer.GetTransferId();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::kIdle);
    transfer.Reset();
    EXPECT_NE(transfer.GetTransferId(), id);
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::kIdle);
}

// One transfer result record as the demo stream holds it.
struct ResultRecord {
    int id;
    int result;
    std::string content;
};

// The transfer result records of a recorded stream, past its filler records.
std::vector<ResultRecord> ResultRecordsIn(const Lumo::Buffer& recorded) {
    Lumo::Buffer stream;
    stream.SetData(recorded.GetData(), recorded.GetDataLen());
    std::vector<ResultRecord> records;
    while (stream.GetReadBitPos() + 10 <= recorded.GetWriteBitPos()) {
        stream.ReadBits(4);
        EXPECT_EQ(stream.ReadBits(1), 0u);  // long records only
        const int code = static_cast<int>(stream.ReadBits(5));
        if (code == Lumo::DemoCode::Filler) {
            continue;
        }
        EXPECT_EQ(code, Lumo::DemoCode::TransferResult);
        ResultRecord record;
        record.id = static_cast<int>(stream.ReadLong());
        record.result = stream.ReadByte();
        record.content = stream.ReadString();
        records.push_back(record);
    }
    return records;
}

// While recording, each poll that finds a new result writes one record with
// the transfer's id, the result and the content (empty while in progress).
TEST(HTTPTransferDemoTest, RecordingWritesEachNewResultOnce) {
    LocalHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true);
    HostSetting host(server.HostSetting());
    LumoTest::TestApp app;
    app.mRecordingDemo = true;
    HTTPTransfer transfer;
    transfer.SendRequestString(kRequest);
    int code = HTTPTransfer::kInProgress;
    PollUntil([&] {
        ++app.mUpdateCount;
        code = transfer.GetResultCode();
        transfer.GetResultCode();  // an unchanged result writes nothing
        return code != HTTPTransfer::kInProgress;
    });
    ASSERT_EQ(code, HTTPTransfer::kDone);
    const std::vector<ResultRecord> records = ResultRecordsIn(app.mDemo.Stream());
    app.mRecordingDemo = false;
    ASSERT_FALSE(records.empty());
    ASSERT_LE(records.size(), 2u);
    // The first poll may already find the answer; otherwise it finds the
    // transfer running.
    if (records.size() == 2) {
        EXPECT_EQ(records[0].id, transfer.GetTransferId());
        EXPECT_EQ(records[0].result, HTTPTransfer::kInProgress);
        EXPECT_EQ(records[0].content, "");
    }
    EXPECT_EQ(records.back().id, transfer.GetTransferId());
    EXPECT_EQ(records.back().result, HTTPTransfer::kDone);
    EXPECT_EQ(records.back().content, "hello");
    transfer.Reset();
}

// A replay starts no worker: the recorded results arrive at their updates,
// only for the transfer of the recorded id, and no network is touched (the
// report host names nothing that answers).
TEST(HTTPTransferDemoTest, ReplayTakesTheRecordedResultsAtTheirUpdates) {
    HostSetting host("127.0.0.1:1");
    for (bool sameId : {true, false}) {
        SCOPED_TRACE(sameId ? "the transfer's own id" : "another transfer's id");
        LumoTest::TestApp app;
        app.mPlayingDemo = true;
        HTTPTransfer transfer;
        transfer.SendRequestString(kRequest);
        const int id = sameId ? transfer.GetTransferId() : transfer.GetTransferId() + 1000;
        Lumo::DemoStream recorded;
        recorded.WriteLongHeader(2, Lumo::DemoCode::TransferResult);
        recorded.Stream().WriteLong(static_cast<uint32_t>(id));
        recorded.Stream().WriteByte(HTTPTransfer::kInProgress);
        recorded.Stream().WriteString("");
        recorded.WriteLongHeader(5, Lumo::DemoCode::TransferResult);
        recorded.Stream().WriteLong(static_cast<uint32_t>(id));
        recorded.Stream().WriteByte(HTTPTransfer::kDone);
        recorded.Stream().WriteString("recorded body");
        const Lumo::Buffer& bytes = recorded.Stream();
        app.mDemo.Load(std::vector<uint8_t>(bytes.GetData(), bytes.GetData() + bytes.GetDataLen()));

        std::vector<int> codes;
        for (int update = 1; update <= 7; ++update) {
            app.mUpdateCount = update;
            codes.push_back(transfer.GetResultCode());
        }
        const int last = sameId ? HTTPTransfer::kDone : HTTPTransfer::kInProgress;
        EXPECT_EQ(codes, (std::vector<int>{2, 2, 2, 2, last, last, last}));
        EXPECT_EQ(transfer.GetContent(), sameId ? "recorded body" : "");
        EXPECT_EQ(app.mDemo.Exhausted(), sameId);
        EXPECT_TRUE(transfer.IsInUse());
        app.mPlayingDemo = false;
    }
}

struct SizeCase {
    const char* text;
    bool chunk;
    bool ok;
    int64_t value;
};

TEST(HTTPSizeParsingTest, RefusesAnythingButPlainDigitsWithoutOverflow) {
    const SizeCase cases[] = {
        {"26", false, true, 26},
        {" 0 ", false, true, 0},
        {"", false, false, 0},
        {"-5", false, false, 0},
        {"12abc", false, false, 0},
        {"18446744073709551616", false, false, 0},
        {"1A", true, true, 26},
        {"1a;x=y", true, true, 26},
        {"ff ; ext", true, true, 255},
        {"0x10", true, false, 0},
        {"zz", true, false, 0},
        {";x", true, false, 0},
        {"FFFFFFFFFFFFFFFFFFFF", true, false, 0},
    };
    for (const SizeCase& c : cases) {
        int64_t value = -1;
        const bool ok =
            c.chunk ? Lumo::ParseChunkSize(c.text, value) : Lumo::ParseContentLength(c.text, value);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

}  // namespace
