#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace qv {

// The bounds a download keeps to.
struct DownloadLimits {
    uint64_t maxBytes = 200ull * 1024 * 1024;  // a longer body stops the download (TooLarge)
    int maxRedirects = 5;
    int connectSeconds = 15;  // to reach the server and finish the handshake
    int idleSeconds = 30;     // with no byte of the body coming in
    // Certificates of the authorities to trust instead of the system's store (a PEM file);
    // empty: the system's store. Only tests point it elsewhere. (Linux only: WinHTTP trusts the
    // system's stores alone, so a test adds its authority to the user's Root store there.)
    std::string authorityFile;
};

// How a download went.
struct DownloadResult {
    enum class Outcome {
        Ok,                  // the whole body reached the sink
        BadAddress,          // not an http:// or https:// address that can be asked for
        NoConnection,        // no server reached: name unknown, refused, timed out, cut off
        CertificateRefused,  // the server's certificate is not trusted or not its name's
        HttpStatus,          // the server answered with a status other than success (`status`)
        TooLarge,            // the body is longer than the limit
        Cancelled,           // stopped by Cancel, or by the sink
        Failed,              // anything else (`reason`)
    };
    Outcome outcome = Outcome::Failed;
    int status = 0;      // the HTTP status of the last answer, when one came
    std::string reason;  // the system's or the server's own text, when there is one
};

// Shared between the thread that downloads and the one that shows its progress: the counts
// as they grow, and the request to stop.
class DownloadProgress {
public:
    static constexpr int64_t kUnknown = -1;

    uint64_t Received() const { return received.load(); }
    // The length the server announced, or kUnknown.
    int64_t Total() const { return total.load(); }
    // Asks the download to stop; a transfer that waits for the server is woken.
    void Cancel() {
        cancelled.store(true);
        std::lock_guard<std::mutex> hold(lock);
        if (wake) {
            wake();
        }
    }
    bool Cancelled() const { return cancelled.load(); }

    // For the download itself.
    void SetReceived(uint64_t bytes) { received.store(bytes); }
    void SetTotal(int64_t bytes) { total.store(bytes); }
    // What Cancel calls, on the cancelling thread, to end a wait for the server; nothing
    // after SetWake(nullptr) has returned.
    void SetWake(std::function<void()> call) {
        std::lock_guard<std::mutex> hold(lock);
        wake = std::move(call);
    }

private:
    std::atomic<uint64_t> received{0};
    std::atomic<int64_t> total{kUnknown};
    std::atomic<bool> cancelled{false};
    std::mutex lock;
    std::function<void()> wake;
};

// Receives the body in pieces as they come; false stops the download (Cancelled).
using DownloadBody = std::function<bool(std::string_view piece)>;

// Gets `address` (http:// or https:// only, also after a redirect) and hands its body to
// `body`, within `limits`; blocks until done, so it runs on a thread of its own. `progress`
// is updated as bytes arrive, and its Cancel stops the download soon after from any thread.
// Certificates are checked against the system's store (or `limits.authorityFile`).
DownloadResult Download(const std::string& address, const DownloadLimits& limits,
                        const DownloadBody& body, DownloadProgress& progress);

}  // namespace qv
