// Downloads through the platform (libcurl on Linux, WinHTTP on Windows) from the test web
// server on 127.0.0.1: what reaches the sink, and how each failure is told.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Download.h"
#include "support/TestWebServer.h"

namespace qv {
namespace {

using O = DownloadResult::Outcome;
using test::TestWebServer;

// A case whose last status the systems tell differently (libcurl the redirect's, WinHTTP none).
constexpr int kAnyStatus = -1;

const std::string kList =
    "# test list\r\n0.0.0.0 one.example\r\n||two.example^\r\nthree.example\r\n"
    "not a name at all\r\n";

// The first `size` bytes of the server's numbered lines.
std::string Lines(size_t size) {
    std::string out;
    for (size_t i = 0; out.size() < size; ++i) {
        out += "0.0.0.0 a" + std::to_string(i) + ".example\n";
    }
    out.resize(size);
    return out;
}

struct Fetched {
    DownloadResult result;
    std::string body;
    uint64_t received = 0;
    int64_t total = 0;
};

Fetched Fetch(const std::string& address, const DownloadLimits& limits) {
    Fetched f;
    DownloadProgress progress;
    f.result = Download(
        address, limits,
        [&](std::string_view piece) {
            f.body.append(piece);
            return true;
        },
        progress);
    f.received = progress.Received();
    f.total = progress.Total();
    return f;
}

const TestWebServer& Server() {
    const TestWebServer& server = TestWebServer::Shared();
    EXPECT_TRUE(server.Running()) << server.failure;
    return server;
}

TEST(Download, OutcomesAgainstTheTestServer) {
    const TestWebServer& server = Server();
    ASSERT_TRUE(server.Running());
    DownloadLimits trusting;
    trusting.authorityFile = server.authorityFile;
    DownloadLimits small = trusting;
    small.maxBytes = 4000;
    struct Case {
        const char* what;
        std::string address;
        DownloadLimits limits;
        O outcome;
        int status;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"plain http", server.Http("/list.txt"), trusting, O::Ok, 200, kList},
        {"https, the test authority trusted", server.Https("/list.txt"), trusting, O::Ok, 200,
         kList},
        {"five redirects are followed", server.Http("/redirect/5"), trusting, O::Ok, 200, kList},
        {"a sixth is not", server.Http("/redirect/6"), trusting, O::Failed, kAnyStatus, ""},
        {"a redirect over https", server.Https("/redirect/1"), trusting, O::Ok, 200, kList},
        {"not found", server.Http("/missing"), trusting, O::HttpStatus, 404, ""},
        {"nothing listens", server.Refused("/list.txt"), trusting, O::NoConnection, 0, ""},
        {"a certificate nobody vouches for", server.Untrusted("/list.txt"), trusting,
         O::CertificateRefused, 0, ""},
#ifndef _WIN32
        // (Under Wine the test authority is in the user's store, for WinHTTP to trust it.)
        {"the system's store does not know the test authority", server.Https("/list.txt"),
         DownloadLimits{}, O::CertificateRefused, 0, ""},
#endif
        {"a length over the limit", server.Http("/bytes/4001"), small, O::TooLarge, 200, ""},
        {"a body over the limit without a length", server.Http("/unsized/4001"), small, O::TooLarge,
         200, ""},
        {"a body as long as the limit", server.Http("/bytes/4000"), small, O::Ok, 200, Lines(4000)},
        {"a body without a length", server.Http("/unsized/3000"), small, O::Ok, 200, Lines(3000)},
        {"no other scheme", "ftp://127.0.0.1:" + std::to_string(server.http) + "/list.txt",
         trusting, O::BadAddress, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fetched f = Fetch(c.address, c.limits);
        EXPECT_EQ(f.result.outcome, c.outcome) << f.result.reason;
        if (c.status != kAnyStatus) {
            EXPECT_EQ(f.result.status, c.status);
        }
        if (c.outcome == O::Ok) {
            EXPECT_EQ(f.body, c.body);
        } else {
            // A failure hands the sink no error page and no part over the limit.
            EXPECT_LE(f.body.size(), c.limits.maxBytes);
            EXPECT_EQ(f.body.find("Not Found"), std::string::npos);
        }
        if (c.outcome != O::Ok && c.outcome != O::HttpStatus && c.outcome != O::TooLarge) {
            EXPECT_FALSE(f.result.reason.empty());
        }
    }
}

TEST(Download, StatusKeepsTheServersReason) {
    const TestWebServer& server = Server();
    ASSERT_TRUE(server.Running());
    Fetched f = Fetch(server.Http("/missing"), DownloadLimits{});
    EXPECT_EQ(f.result.outcome, O::HttpStatus);
    EXPECT_EQ(f.result.status, 404);
    EXPECT_EQ(f.result.reason, "Not Found");
    EXPECT_TRUE(f.body.empty());
}

TEST(Download, ProgressCountsTheBody) {
    const TestWebServer& server = Server();
    ASSERT_TRUE(server.Running());
    Fetched f = Fetch(server.Http("/bytes/300000"), DownloadLimits{});
    EXPECT_EQ(f.result.outcome, O::Ok);
    EXPECT_EQ(f.body.size(), 300000u);
    EXPECT_EQ(f.received, 300000u);
    EXPECT_EQ(f.total, 300000);
    Fetched unsized = Fetch(server.Http("/unsized/1000"), DownloadLimits{});
    EXPECT_EQ(unsized.result.outcome, O::Ok);
    EXPECT_EQ(unsized.received, 1000u);
    EXPECT_EQ(unsized.total, DownloadProgress::kUnknown);
}

TEST(Download, TheSinkCanStopIt) {
    const TestWebServer& server = Server();
    ASSERT_TRUE(server.Running());
    DownloadProgress progress;
    int pieces = 0;
    DownloadResult result = Download(
        server.Http("/bytes/300000"), DownloadLimits{},
        [&](std::string_view) {
            ++pieces;
            return false;
        },
        progress);
    EXPECT_EQ(result.outcome, O::Cancelled);
    EXPECT_EQ(pieces, 1);
}

// A server that sends one line and then nothing: Cancel from another thread ends the wait
// long before any time limit would.
TEST(Download, CancelStopsAStalledDownload) {
    const TestWebServer& server = Server();
    ASSERT_TRUE(server.Running());
    DownloadLimits limits;
#ifdef _WIN32
    // Wine's WinHTTP does not wake a read that waits when its request is closed: there the
    // read ends at the idle limit, and the download then says it was cancelled.
    limits.idleSeconds = 2;
#else
    limits.idleSeconds = 600;  // only the cancel can end it
#endif
    DownloadProgress progress;
    std::mutex lock;
    std::condition_variable changed;
    std::string body;
    bool ended = false;
    DownloadResult result;
    std::thread worker([&] {
        DownloadResult r = Download(
            server.Http("/slow"), limits,
            [&](std::string_view piece) {
                std::lock_guard<std::mutex> hold(lock);
                body.append(piece);
                changed.notify_all();
                return true;
            },
            progress);
        std::lock_guard<std::mutex> hold(lock);
        result = r;
        ended = true;
        changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return !body.empty() || ended; });
        EXPECT_FALSE(ended);
    }
    EXPECT_EQ(progress.Total(), 1000000);
    progress.Cancel();
    worker.join();
    EXPECT_EQ(result.outcome, O::Cancelled);
    EXPECT_EQ(body, "0.0.0.0 slow.example\n");
}

}  // namespace
}  // namespace qv
