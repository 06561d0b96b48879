#include <windows.h>
#include <winhttp.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Download.h"

namespace qv {
namespace {

std::wstring Wide(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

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
    if (code >= WINHTTP_ERROR_BASE && code <= WINHTTP_ERROR_LAST) {
        length = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS,
                                GetModuleHandleA("winhttp.dll"), code, 0, buffer, sizeof buffer,
                                nullptr);
    }
    if (length == 0) {
        length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, buffer, sizeof buffer, nullptr);
    }
    while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n' ||
                          buffer[length - 1] == ' ')) {
        --length;
    }
    std::string text(buffer, length);
    if (text.empty()) {
        text = "WinHTTP error " + std::to_string(code);
    }
    return text;
}

DownloadResult::Outcome OutcomeOf(DWORD code) {
    using O = DownloadResult::Outcome;
    switch (code) {
        case ERROR_WINHTTP_INVALID_URL:
        case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
            return O::BadAddress;
        case ERROR_WINHTTP_NAME_NOT_RESOLVED:
        case ERROR_WINHTTP_CANNOT_CONNECT:
        case ERROR_WINHTTP_CONNECTION_ERROR:
        case ERROR_WINHTTP_TIMEOUT:
        case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
            return O::NoConnection;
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
    HINTERNET Get() const { return handle.load(); }
    void Close() {
        std::lock_guard<std::mutex> hold(lock);
        if (HINTERNET h = handle.exchange(nullptr)) {
            WinHttpCloseHandle(h);
        }
    }

private:
    std::mutex lock;
    std::atomic<HINTERNET> handle;
};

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
    ~WakeGuard() { progress.SetWake(nullptr); }
};

DownloadResult Failure(DownloadResult::Outcome outcome, std::string reason, int status = 0) {
    DownloadResult result;
    result.outcome = outcome;
    result.reason = std::move(reason);
    result.status = status;
    return result;
}

DownloadResult LastFailure(DownloadProgress& progress, int status = 0) {
    const DWORD code = GetLastError();
    if (progress.Cancelled()) {
        return Failure(DownloadResult::Outcome::Cancelled, "", status);
    }
    return Failure(OutcomeOf(code), ReasonText(code), status);
}

}  // namespace

DownloadResult Download(const std::string& address, const DownloadLimits& limits,
                        const DownloadBody& body, DownloadProgress& progress) {
    using O = DownloadResult::Outcome;
    // http:// and https:// only: WinHTTP follows redirects to those alone, too.
    std::wstring url = Wide(address);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
        return Failure(O::BadAddress, ReasonText(ERROR_WINHTTP_UNRECOGNIZED_SCHEME));
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) {
        path = L"/";
    }

    Handle session(WinHttpOpen(L"Quorvex", WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                               WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        return LastFailure(progress);
    }
    const int connectMs = limits.connectSeconds * 1000;
    const int idleMs = limits.idleSeconds * 1000;
    WinHttpSetTimeouts(session.get(), connectMs, connectMs, idleMs, idleMs);
    DWORD redirects = static_cast<DWORD>(limits.maxRedirects);
    WinHttpSetOption(session.get(), WINHTTP_OPTION_MAX_HTTP_AUTOMATIC_REDIRECTS, &redirects,
                     sizeof redirects);
    Handle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection) {
        return LastFailure(progress);
    }
    const DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0;
    SharedHandle request(WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                            flags));
    if (request.Get() == nullptr) {
        return LastFailure(progress);
    }
    // A cancel closes the request: a send or read that waits for the server returns at once.
    progress.SetWake([&request] { request.Close(); });
    WakeGuard unwake{progress};
    if (progress.Cancelled()) {
        return Failure(O::Cancelled, "");
    }
    if (!WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.Get(), nullptr)) {
        return LastFailure(progress);
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
    if (status < 200 || status >= 300) {
        wchar_t text[256] = {};
        DWORD textSize = sizeof text;
        std::string reason;
        if (WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_STATUS_TEXT,
                                WINHTTP_HEADER_NAME_BY_INDEX, text, &textSize,
                                WINHTTP_NO_HEADER_INDEX)) {
            reason = Narrow(std::wstring(text, textSize / sizeof(wchar_t)));
        }
        // A redirect that was not followed (one too many) is no success either.
        if (status >= 300 && status < 400) {
            return Failure(O::Failed, "Too many redirects (" + std::to_string(status) + ")",
                           static_cast<int>(status));
        }
        return Failure(O::HttpStatus, reason, static_cast<int>(status));
    }
    wchar_t lengthText[32] = {};
    DWORD lengthSize = sizeof lengthText;
    if (WinHttpQueryHeaders(request.Get(), WINHTTP_QUERY_CONTENT_LENGTH,
                            WINHTTP_HEADER_NAME_BY_INDEX, lengthText, &lengthSize,
                            WINHTTP_NO_HEADER_INDEX)) {
        const unsigned long long length = wcstoull(lengthText, nullptr, 10);
        progress.SetTotal(static_cast<int64_t>(length));
        if (length > limits.maxBytes) {
            return Failure(O::TooLarge, "", static_cast<int>(status));
        }
    }
    std::vector<char> buffer(64 * 1024);
    uint64_t received = 0;
    for (;;) {
        if (progress.Cancelled()) {
            return Failure(O::Cancelled, "", static_cast<int>(status));
        }
        DWORD got = 0;
        if (!WinHttpReadData(request.Get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                             &got)) {
            return LastFailure(progress, static_cast<int>(status));
        }
        if (got == 0) {
            break;
        }
        if (received + got > limits.maxBytes) {
            return Failure(O::TooLarge, "", static_cast<int>(status));
        }
        received += got;
        progress.SetReceived(received);
        if (!body(std::string_view(buffer.data(), got))) {
            return Failure(O::Cancelled, "", static_cast<int>(status));
        }
    }
    DownloadResult result;
    result.outcome = O::Ok;
    result.status = static_cast<int>(status);
    return result;
}

}  // namespace qv
