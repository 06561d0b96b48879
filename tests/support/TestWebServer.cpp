#include "support/TestWebServer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#ifdef _WIN32
#include <windows.h>

#include <wincrypt.h>
#else
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace qv::test {
namespace {

std::string Address(const char* scheme, int port, const std::string& path) {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
}

// Reads "ready http=.. https=.. untrusted=.. refused=.. authority=.." into `server`.
bool ParseReady(const std::string& line, TestWebServer& server) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word != "ready") {
        return false;
    }
    while (words >> word) {
        size_t eq = word.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        std::string key = word.substr(0, eq);
        std::string value = word.substr(eq + 1);
        if (key == "authority") {
            server.authorityFile = value;
        } else {
            int port = std::atoi(value.c_str());
            if (key == "http")
                server.http = port;
            if (key == "https")
                server.https = port;
            if (key == "untrusted")
                server.untrusted = port;
            if (key == "refused")
                server.refused = port;
        }
    }
    return server.http != 0;
}

#ifndef _WIN32
// Starts the server with a pipe on its standard input that stays open as long as this
// program runs: when the program ends, however, the server sees the end and ends too.
TestWebServer Start() {
    TestWebServer server;
    const std::string script = QUORVEX_TEST_WEB_SERVER;
    char folder[] = "/tmp/quorvex-web.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        server.failure = "no folder for the certificates";
        return server;
    }
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) {
        server.failure = "no pipes";
        return server;
    }
    fcntl(in[1], F_SETFD, FD_CLOEXEC);
    fcntl(out[0], F_SETFD, FD_CLOEXEC);
    pid_t child = fork();
    if (child == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(out[1]);
        execlp("python3", "python3", script.c_str(), folder, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    if (child < 0) {
        server.failure = "fork failed";
        return server;
    }
    // in[1] is kept open on purpose until the program ends.
    FILE* lines = fdopen(out[0], "r");
    char line[1024] = {};
    if (lines == nullptr || std::fgets(line, sizeof line, lines) == nullptr ||
        !ParseReady(line, server)) {
        server.failure = std::string("the test web server did not start: ") + line;
    }
    return server;
}
#else
// WinHTTP trusts the authorities of the system's stores only: the test authority goes into
// the current user's Root store (of the throw-away Wine prefix the tests run in).
std::string TrustAuthority(const std::string& pemFile) {
    std::string pem;
    if (FILE* f = std::fopen(pemFile.c_str(), "rb")) {
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
            pem.append(buffer, got);
        }
        std::fclose(f);
    }
    if (pem.empty()) {
        return "the test authority " + pemFile + " could not be read";
    }
    DWORD size = 0;
    if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()),
                              CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
        return "the test authority is no PEM certificate";
    }
    std::string der(size, '\0');
    CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                         reinterpret_cast<BYTE*>(der.data()), &size, nullptr, nullptr);
    HCERTSTORE store =
        CertOpenStore(CERT_STORE_PROV_SYSTEM_A, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, "Root");
    if (store == nullptr) {
        return "the current user's Root store could not be opened";
    }
    const bool added = CertAddEncodedCertificateToStore(
        store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()), size,
        CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(store, 0);
    return added ? "" : "the test authority could not be added to the Root store";
}

// Under Wine the server runs outside: scripts/test starts it and passes its ready line in
// QUORVEX_TEST_WEB_SERVER (the authority as a Unix path, reached through drive Z:).
TestWebServer Start() {
    TestWebServer server;
    const char* ready = std::getenv("QUORVEX_TEST_WEB_SERVER");
    if (ready == nullptr || !ParseReady(ready, server)) {
        server = TestWebServer{};
        server.failure = "QUORVEX_TEST_WEB_SERVER names no running test web server";
        return server;
    }
    if (!server.authorityFile.empty() && server.authorityFile[0] == '/') {
        std::string path = "Z:" + server.authorityFile;
        for (char& c : path) {
            if (c == '/') {
                c = '\\';
            }
        }
        server.authorityFile = path;
    }
    std::string why = TrustAuthority(server.authorityFile);
    if (!why.empty()) {
        server = TestWebServer{};
        server.failure = why;
    }
    return server;
}
#endif

}  // namespace

std::string TestWebServer::Http(const std::string& path) const {
    return Address("http", http, path);
}
std::string TestWebServer::Https(const std::string& path) const {
#ifdef _WIN32
    // Wine's WinHTTP checks a certificate's DNS names only, not its IP addresses: the name
    // the certificate gives (localhost, which leads to 127.0.0.1).
    return "https://localhost:" + std::to_string(https) + path;
#else
    return Address("https", https, path);
#endif
}
std::string TestWebServer::Untrusted(const std::string& path) const {
    return Address("https", untrusted, path);
}
std::string TestWebServer::Refused(const std::string& path) const {
    return Address("http", refused, path);
}

const TestWebServer& TestWebServer::Shared() {
    static const TestWebServer server = Start();
    return server;
}

}  // namespace qv::test
