/*
 * Fetches one web address with libcurl, handing the body to the caller's sink piece by piece under
 * the limits of DownloadLimits, and reports how the transfer ended. Download sets up one easy
 * handle and a Transfer record that three callbacks share: OnHeader keeps each status line's
 * reason phrase, OnBody refuses non-success answers, checks for a cancel and the byte limit before
 * passing data on, and OnProgress records the announced total and aborts on a cancel. Once the
 * transfer ends, the flags the callbacks set are read before libcurl's own code, so a refused
 * status, an overrun or a cancel is reported as itself rather than as a write error.
 */
#include <curl/curl.h>

#include <cstring>
#include <mutex>

#include "platform/Download.h"

namespace qv {
namespace {

// curl_global_init must run before any handle is made; call_once runs it once even when downloads
// start on several threads at the same time.
void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What the callbacks see of one transfer.
struct Transfer {
    CURL* curl = nullptr;
    const DownloadLimits* limits = nullptr;
    const DownloadBody* body = nullptr;
    DownloadProgress* progress = nullptr;
    // Bytes already passed to the sink, checked against maxBytes before each new piece is added.
    uint64_t received = 0;
    bool tooLarge = false;
    bool stopped = false;    // by the sink or by Cancel
    long refusedStatus = 0;  // an answer other than success: its body is not the list
    std::string statusText;  // the reason phrase of the last status line
};

bool IsSuccess(long status) {
    return status >= 200 && status < 300;
}

// Called once per header line; returning anything other than `length` would abort the transfer, so
// every line is accepted.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    std::string_view line(data, length);
    // "HTTP/1.1 404 Not Found": each answer (a redirect's too) starts with its status line.
    if (line.rfind("HTTP/", 0) == 0) {
        // For "HTTP/1.1 404 Not Found\r\n", code is 8 and text is 12, so the phrase is "Not Found"
        // once the line ending is trimmed; a line with no phrase, such as "HTTP/2 200", leaves it
        // empty.
        size_t code = line.find(' ');
        size_t text = code == std::string_view::npos ? code : line.find(' ', code + 1);
        // Cleared at each status line, so a redirect's phrase never outlives it into the final
        // answer.
        t.statusText.clear();
        if (text != std::string_view::npos) {
            std::string_view phrase = line.substr(text + 1);
            while (!phrase.empty() && (phrase.back() == '\r' || phrase.back() == '\n')) {
                phrase.remove_suffix(1);
            }
            t.statusText = std::string(phrase);
        }
    }
    return length;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    long status = 0;
    // The status is read for each piece, so an error answer is stopped at its first piece; an
    // error answer with no body never gets here, which is why Download also checks the status
    // itself.
    curl_easy_getinfo(t.curl, CURLINFO_RESPONSE_CODE, &status);
    if (!IsSuccess(status)) {
        t.refusedStatus = status;
        return 0;  // CURLE_WRITE_ERROR: the sink never sees an error page
    }
    if (t.progress->Cancelled()) {
        t.stopped = true;
        return 0;
    }
    // The announced length is known once the headers are in: before the first piece.
    if (t.progress->Total() == DownloadProgress::kUnknown) {
        curl_off_t announced = -1;
        if (curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
            announced >= 0) {
            t.progress->SetTotal(static_cast<int64_t>(announced));
        }
    }
    // Checked before counting: with maxBytes 1000 and 900 received, a 200-byte piece sets tooLarge
    // and never reaches the sink.
    if (t.received + length > t.limits->maxBytes) {
        t.tooLarge = true;
        return 0;
    }
    t.received += length;
    t.progress->SetReceived(t.received);
    // A sink that returns false stops the transfer, which is reported as Cancelled.
    if (!(*t.body)(std::string_view(data, length))) {
        t.stopped = true;
        return 0;
    }
    return length;
}

// Lets a cancel be seen even while no body arrives; a total of 0 means none has been announced
// yet.
int OnProgress(void* user, curl_off_t total, curl_off_t, curl_off_t, curl_off_t) {
    auto& t = *static_cast<Transfer*>(user);
    if (total > 0) {
        t.progress->SetTotal(static_cast<int64_t>(total));
    }
    if (t.progress->Cancelled()) {
        t.stopped = true;
        return 1;  // CURLE_ABORTED_BY_CALLBACK
    }
    return 0;
}

// Sorts libcurl's codes into the caller's classes; any code not listed is reported as Failed.
DownloadResult::Outcome OutcomeOf(CURLcode code) {
    using O = DownloadResult::Outcome;
    switch (code) {
        case CURLE_OK:
            return O::Ok;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return O::BadAddress;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_SSL_CONNECT_ERROR:
            return O::NoConnection;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return O::CertificateRefused;
        case CURLE_FILESIZE_EXCEEDED:
            return O::TooLarge;
        default:
            return O::Failed;
    }
}

}  // namespace

DownloadResult Download(const std::string& address, const DownloadLimits& limits,
                        const DownloadBody& body, DownloadProgress& progress) {
    InitialiseOnce();
    DownloadResult result;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.reason = "libcurl could not start a transfer";
        return result;
    }
    // Cleans up the handle on every return below.
    std::unique_ptr<CURL, void (*)(CURL*)> owned(curl, curl_easy_cleanup);
    Transfer t;
    t.curl = curl;
    t.limits = &limits;
    t.body = &body;
    t.progress = &progress;
    // libcurl writes its detailed message here; it must stay alive until the transfer has ended.
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Plain web addresses only, also where a redirect leads: no file://, no other scheme.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(limits.connectSeconds));
    // Fewer than one byte a second for the idle time: the server has stopped sending.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Together with a limit of 1 byte a second, a transfer that receives almost nothing for
    // idleSeconds is ended as timed out.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.idleSeconds));
    // Refuses an answer whose announced length is already too large; OnBody's own count covers
    // answers that announce no length.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limits.authorityFile.empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, limits.authorityFile.c_str());
        // Only the given file's authorities are trusted, not a folder of them.
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    // No signals from a thread that is not the main one (the resolver's time limit).
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quorvex");
    // Compressed bodies are unpacked before the sink and the limit see them.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = static_cast<int>(status);
    using O = DownloadResult::Outcome;
    // Either OnBody refused an error answer, or an error answer ended without a body.
    if (t.refusedStatus != 0 || (code == CURLE_OK && !IsSuccess(status))) {
        result.outcome = O::HttpStatus;
        result.status = static_cast<int>(t.refusedStatus != 0 ? t.refusedStatus : status);
        result.reason = t.statusText;
        return result;
    }
    // Checked before stopped, since an overrun also makes the transfer fail.
    if (t.tooLarge) {
        result.outcome = O::TooLarge;
        return result;
    }
    if (t.stopped) {
        result.outcome = O::Cancelled;
        return result;
    }
    result.outcome = OutcomeOf(code);
    if (code != CURLE_OK) {
        // The buffer's detailed text is used when libcurl filled it; otherwise the generic text
        // for the code.
        result.reason = error[0] != '\0' ? std::string(error) : curl_easy_strerror(code);
    }
    return result;
}

}  // namespace qv
