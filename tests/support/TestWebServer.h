#pragma once

#include <string>

namespace qv::test {

// The test web server (tests/support/web-server.py) on 127.0.0.1: plain http, https with a
// certificate of an authority made for the test, https with a certificate nobody trusts, and
// a port where nothing listens. Started once per test program, on first use; it ends with
// the program.
struct TestWebServer {
    int http = 0;
    int https = 0;
    int untrusted = 0;
    int refused = 0;
    std::string authorityFile;  // the test authority's certificate (PEM)
    std::string failure;        // why the server is not there, when it is not

    bool Running() const { return http != 0; }
    std::string Http(const std::string& path) const;
    std::string Https(const std::string& path) const;
    std::string Untrusted(const std::string& path) const;
    std::string Refused(const std::string& path) const;

    static const TestWebServer& Shared();
};

}  // namespace qv::test
