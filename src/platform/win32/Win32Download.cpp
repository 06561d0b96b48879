/*
 * Fetches an http or https address with WinHTTP and hands the body to the caller's callback in
 * chunks, ending in a DownloadResult. Download cracks the address and opens a session with
 * timeouts and TLS versions. It then loops once per request: it follows redirects itself up to the
 * limit, turns any non-2xx status into HttpStatus, and checks Content-Length and the running byte
 * count against maxBytes. A cancel from another thread runs the wake registered on
 * DownloadProgress, which closes the request's SharedHandle so a blocked call returns, and
 * WakeGuard clears that wake when each pass ends. WinHTTP failures go through LastFailure, which
 * reports Cancelled when the progress says so.
 */
#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <cwctype>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Download.h"

namespace qv {
namespace {

// Two calls: the first measures the UTF-16 length and the second fills. A failed measure (0) gives
// an empty string rather than a negative size.
std::wstring Wide(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// The inverse of Wide, UTF-16 to UTF-8, measured and then filled the same way.
std::string Narrow(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// The text of a WinHTTP error (its own message table) or of a system one.
std::string ReasonText(DWORD code) {
    char buffer[512] = {};
    DWORD length = 0;
    // Codes in the WinHTTP range are in winhttp.dll's own message table. A lookup there that finds
    // nothing (length 0) falls through to the system table.
    if (code >= WINHTTP_ERROR_BASE && code <= WINHTTP_ERROR_LAST) {
        length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                                GetModuleHandleA("winhttp.dll"), code, 0, buffer, sizeof buffer,
                                nullptr);
    }
    if (length == 0) {
        length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, buffer, sizeof buffer, nullptr);
    }
    // Message texts end with CR LF and sometimes a space; these are trimmed, so "text.\r\n"
    // becomes "text.".
    while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n' ||
                          buffer[length - 1] == ' ')) {
        --length;
    }
    std::string text(buffer, length);
    // Neither table knows the code, so the text is the number after "WinHTTP error ".
    if (text.empty()) {
        text = "WinHTTP error " + std::to_string(code);
    }
    return text;
}

// Sorts WinHTTP codes into the outcomes callers tell apart. Any code not listed, a plain system
// error included, is Failed.
DownloadResult::Outcome OutcomeOf(DWORD code) {
    using O = DownloadResult::Outcome;
    switch (code) {
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
            return O::BadAddress;
        // Failures to resolve, connect or stay in time, and an unreadable response, all count as
        // not reaching the server.
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case ERROR_WINHTTP_CONNECTION_ERROR:
        case ERROR_WINHTTP_TIMEOUT:
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            return O::NoConnection;
        // Every TLS channel or certificate check failure is reported as the same outcome.
        case ERROR_WINHTTP_SECURE_FAILURE:
        case ERROR_WINHTTP_SECURE_INVALID_CA:
        case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
        case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
        case ERROR_WINHTTP_SECURE_CERT_REVOKED:
        case ERROR_WINHTTP_SECURE_INVALID_CERT:
        case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
        case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
            return O::CertificateRefused;
        case ERROR_WINHTTP_OPERATION_CANCELLED:
            return O::Cancelled;
        default:
            return O::Failed;
    }
}

// A WinHTTP handle, closed once: by its owner, or first by a cancel from another thread
// (which makes a call that waits on it return at once).
class SharedHandle {
public:
    explicit SharedHandle(HINTERNET handle) : handle(handle) {}
    ~SharedHandle() { Close(); }
    SharedHandle(const SharedHandle&) = delete;
    SharedHandle& operator=(const SharedHandle&) = delete;
    // Returns null once a cancel has closed the handle, and WinHTTP calls given it then fail.
    HINTERNET Get() const { return handle.load(); }
    // The exchange hands the handle to exactly one caller, so it is closed once. The lock also
    // makes a second Close wait until the first one's WinHttpCloseHandle has returned, so the
    // destructor cannot finish while a cancel is still closing.
    void Close() {
        std::lock_guard<std::mutex> hold(lock);
        if (HINTERNET h = handle.exchange(nullptr)) {
            WinHttpCloseHandle(h);
        }
    }

private:
    std::mutex lock;
    // Atomic, so Get on the download thread can read it while Close on another thread swaps it for
    // null.
    std::atomic<HINTERNET> handle;
};

// Deleter for the session and connection handles, which no cancel touches; null is skipped.
struct Closer {
    void operator()(HINTERNET h) const {
        if (h != nullptr) {
            WinHttpCloseHandle(h);
        }
    }
};
using Handle = std::unique_ptr<void, Closer>;

// Unregisters the wake when the download ends, however it ends.
struct WakeGuard {
    DownloadProgress& progress;
    // The guard is declared after the request it serves and so is destroyed first: the wake, which
    // captures the request by reference, is gone before the request is.
    ~WakeGuard() { progress.SetWake(nullptr); }
};

// Builds a result that is not Ok; status is the HTTP status once one was received, else 0.
DownloadResult Failure(DownloadResult::Outcome outcome, std::string reason, int status = 0) {
    DownloadResult result;
    result.outcome = outcome;
    result.reason = std::move(reason);
    result.status = status;
    return result;
}

// GetLastError is read first, before any other call can change it. A cancel closes the request, so
// the call fails with a WinHTTP error; the progress flag turns that into Cancelled with no text.
DownloadResult LastFailure(DownloadProgress& progress, int status = 0) {
    const DWORD code = GetLastError();
    if (progress.Cancelled()) {
        return Failure(DownloadResult::Outcome::Cancelled, "", status);
    }
    return Failure(OutcomeOf(code), ReasonText(code), status);
}

// The parts of an http:// or https:// address WinHTTP asks for.
struct Address {
    bool secure = false;
    std::wstring host;
    // The URL's port, or the scheme's default when the URL names none, as WinHttpCrackUrl fills
    // it.
    INTERNET_PORT port = 0;
    std::wstring path;  // with the query
};

// Each length set to -1 makes WinHttpCrackUrl point into url rather than copy, so the parts are
// copied out before url goes. Only http and https pass, and a URL with no host fails.
bool Crack(const std::wstring& url, Address& out) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = static_cast<DWORD>(-1);
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
        return false;
    }
    out.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    out.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    out.port = parts.nPort;
    out.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    out.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    // An address with neither path nor query asks for the root.
    if (out.path.empty()) {
        out.path = L"/";
    }
    return !out.host.empty();
}

// Compares lower-cased characters up to the end of start. A text shorter than start fails, and an
// empty start always matches.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* start) {
    for (size_t i = 0; start[i] != L'\0'; ++i) {
        if (i >= text.size() || towlower(text[i]) != towlower(start[i])) {
            return false;
        }
    }
    return true;
}

// Where a redirect's Location leads from `base`: an absolute address, or one on the same
// server (from its root, or from the folder of the base's path).
std::wstring Resolve(const Address& base, const std::wstring& location) {
    if (StartsWithNoCase(location, L"http://") || StartsWithNoCase(location, L"https://")) {
        return location;
    }
    const std::wstring scheme = base.secure ? L"https:" : L"http:";
    // A scheme-relative "//host/path" keeps the base's scheme.
    if (location.rfind(L"//", 0) == 0) {
        return scheme + location;
    }
    std::wstring origin = scheme + L"//" + base.host + L":" + std::to_wstring(base.port);
    if (!location.empty() && location[0] == L'/') {
        return origin + location;
    }
    // A relative location replaces the last segment of the base path after its query is dropped:
    // base "/a/b?x=1" and "c" give "/a/c".
    std::wstring folder = base.path.substr(0, base.path.find(L'?'));
    folder = folder.substr(0, folder.rfind(L'/') + 1);
    return origin + folder + location;
}

// Only these codes are followed. Others such as 300 or 304 go on as non-2xx statuses.
bool IsRedirect(DWORD status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

DownloadResult Download(const std::string& address, const DownloadLimits& limits,
                        const DownloadBody& body, DownloadProgress& progress) {
    using O = DownloadResult::Outcome;
    // http:// and https:// only, also where a redirect leads.
    Address at;
    // An address that is malformed or not http(s) fails before any handle is opened, with the
    // system's unrecognized-scheme text.
    if (!Crack(Wide(address), at)) {
        return Failure(O::BadAddress, ReasonText(ERROR_WINHTTP_UNRECOGNIZED_SCHEME));
    }
    // The session uses WinHTTP's default proxy settings.
    Handle session(WinHttpOpen(L"Quorvex", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        return LastFailure(progress);
    }
    // Seconds become milliseconds. Resolve and connect share connectSeconds, and send and receive
    // share idleSeconds: 30 gives 30000 ms.
    const int connectMs = limits.connectSeconds * 1000;
    const int idleMs = limits.idleSeconds * 1000;
    WinHttpSetTimeouts(session.get(), connectMs, connectMs, idleMs, idleMs);
    // TLS 1.2, and 1.3 where the system has it: older versions are not offered (and some
    // systems offer no 1.2 unless asked to).
    DWORD protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
    // A system without the TLS 1.3 flag refuses the pair, and the option is set again with 1.2
    // alone. The result of that second call is not checked.
    if (!WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                          sizeof protocols)) {
        protocols = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
        WinHttpSetOption(session.get(), WINHTTP_OPTION_SECURE_PROTOCOLS, &protocols,
                         sizeof protocols);
    }
    // Redirects are followed here, not by WinHTTP: the count and the schemes are ours.
    for (int hop = 0;; ++hop) {
        // A new connection for each pass, since a redirect may lead to another host or port. It
        // and the request close at the end of the pass.
        Handle connection(WinHttpConnect(session.get(), at.host.c_str(), at.port, 0));
        if (!connection) {
            return LastFailure(progress);
        }
        SharedHandle request(WinHttpOpenRequest(connection.get(), L"GET", at.path.c_str(), nullptr,
                                                WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                at.secure ? WINHTTP_FLAG_SECURE : 0));
        if (request.Get() == nullptr) {
            return LastFailure(progress);
        }
        // Both options stop WinHTTP from following a redirect itself, so the 3xx response comes
        // back here.
        DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        WinHttpSetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof never);
        DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;
        WinHttpSetOption(request.Get(), WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects,
                         sizeof noRedirects);
        // A cancel closes the request: a send or read that waits for the server returns at
        // once.
        progress.SetWake([&request] { request.Close(); });
        WakeGuard unwake{progress};
        // A cancel that came before the wake was set had nothing to close; it is caught here,
        // before the send.
        if (progress.Cancelled()) {
            return Failure(O::Cancelled, "");
        }
        // Synchronous: both calls block until the server answers, a timeout passes, or a cancel
        // closes the request.
        if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                                WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
            !WinHttpReceiveResponse(request.Get(), nullptr)) {
            return LastFailure(progress);
        }
        // If the status cannot be read it stays 0, which fails the 2xx check below as HttpStatus
        // 0.
        DWORD status = 0;
        DWORD size = sizeof status;
        WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                            WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
        if (IsRedirect(status)) {
            // Room for 2048 wide characters. locationSize goes in and comes back in bytes, hence
            // the division by sizeof(wchar_t) below. A longer Location fails the query, and the
            // response is then handled as a non-2xx status.
            wchar_t location[2048] = {};
            DWORD locationSize = sizeof location;
            if (WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_LOCATION,
                                    WINHTTP_HEADER_NAME_BY_INDEX, location, &locationSize,
                                    WINHTTP_NO_HEADER_INDEX)) {
                // The limit is checked only once there is a Location to follow. With maxRedirects
                // 3, hops 0 to 2 follow and the fourth redirect, at hop 3, fails; with 0, the
                // first redirect fails.
                if (hop >= limits.maxRedirects) {
                    return Failure(
                        O::Failed,
                        "More than " + std::to_string(limits.maxRedirects) + " redirects",
                        static_cast<int>(status));
                }
                // The new address is resolved against the current one and then cracked into at for
                // the next pass. A redirect to any other scheme, e.g. ftp, fails Crack.
                const std::wstring next =
                    Resolve(at, std::wstring(location, locationSize / sizeof(wchar_t)));
                if (!Crack(next, at)) {
                    return Failure(O::Failed, "A redirect to " + Narrow(next) + " is not followed",
                                   static_cast<int>(status));
                }
                continue;
            }
        }
        // Any status outside 200 to 299, a redirect without a readable Location included, returns
        // HttpStatus. The reason phrase is added when it fits 256 characters.
        if (status < 200 || status >= 300) {
            wchar_t text[256] = {};
            DWORD textSize = sizeof text;
            std::string reason;
            if (WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_TEXT,
                                    WINHTTP_HEADER_NAME_BY_INDEX, text, &textSize,
                                    WINHTTP_NO_HEADER_INDEX)) {
                reason = Narrow(std::wstring(text, textSize / sizeof(wchar_t)));
            }
            return Failure(O::HttpStatus, reason, static_cast<int>(status));
        }
        // Content-Length, when sent, gives progress its total and allows an early size check.
        // Without it (e.g. chunked), only the running count below guards maxBytes.
        wchar_t lengthText[32] = {};
        DWORD lengthSize = sizeof lengthText;
        if (WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH,
                                WINHTTP_HEADER_NAME_BY_INDEX, lengthText, &lengthSize,
                                WINHTTP_NO_HEADER_INDEX)) {
            // wcstoull gives 0 for text it cannot parse, so such a header reports a total of 0 and
            // passes the check.
            const unsigned long long length = wcstoull(lengthText, nullptr, 10);
            progress.SetTotal(static_cast<int64_t>(length));
            if (length > limits.maxBytes) {
                return Failure(O::TooLarge, "", static_cast<int>(status));
            }
        }
        // 64 KiB per read; a larger available count is cut to this.
        std::vector<char> buffer(64 * 1024);
        uint64_t received = 0;
        for (;;) {
            if (progress.Cancelled()) {
                return Failure(O::Cancelled, "", static_cast<int>(status));
            }
            // What has come so far: a read of more waits until all of it is there.
            DWORD available = 0;
            // A cancel closes the request and makes this fail, and LastFailure turns that into
            // Cancelled.
            if (!WinHttpQueryDataAvailable(request.Get(), &available)) {
                return LastFailure(progress, static_cast<int>(status));
            }
            if (available == 0) {
                break;  // the end of the body
            }
            if (available > buffer.size()) {
                available = static_cast<DWORD>(buffer.size());
            }
            DWORD got = 0;
            if (!WinHttpReadData(request.Get(), buffer.data(), available, &got)) {
                return LastFailure(progress, static_cast<int>(status));
            }
            if (got == 0) {
                break;
            }
            // Checked before the count grows and before the chunk reaches body, so no byte past
            // maxBytes is handed on. With maxBytes 100000 and 98304 received, a 2000-byte chunk
            // fails.
            if (received + got > limits.maxBytes) {
                return Failure(O::TooLarge, "", static_cast<int>(status));
            }
            received += got;
            progress.SetReceived(received);
            // A body callback that returns false ends the download as Cancelled.
            if (!body(std::string_view(buffer.data(), got))) {
                return Failure(O::Cancelled, "", static_cast<int>(status));
            }
        }
        // Reached only when the body has ended: Ok with the final status and an empty reason.
        DownloadResult result;
        result.outcome = O::Ok;
        result.status = static_cast<int>(status);
        return result;
    }
}

}  // namespace qv
