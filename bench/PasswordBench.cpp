// One password check at full strength (600,000 PBKDF2-HMAC-SHA256 iterations) must stay
// well under a second: it runs on the user-interface thread whenever the prompt is confirmed.
// scripts/bench runs it natively (OpenSSL) and, built for Windows, under Wine (BCrypt), so
// the two figures stand side by side. Keys typed meanwhile are not lost: the Windows program
// keeps the keyboard and hands them to the window that opens next.
#include <cstdio>
#include <filesystem>

#include "BenchSupport.h"
#include "domain/PasswordHash.h"
#include "platform/Platform.h"

int main() {
    auto root = std::filesystem::temp_directory_path() / "quorvex-bench-password";
    std::filesystem::create_directories(root);
    auto platform = qv::CreatePlatform(qv::PathMap::ForRoot(root.string()));
    qv::PasswordHashing& hashing = platform->Passwords();
    auto stored = qv::HashPassword(hashing, "correct horse battery");
    std::filesystem::remove_all(root);
    if (!stored || stored->rfind("pbkdf2-sha256$600000$", 0) != 0) {
        std::printf("password hashing failed\n");
        return 1;
    }
    bool right = false;
    double seconds = qv::bench::MedianSeconds(3, [&] {
        right = qv::VerifyPassword(hashing, *stored, "correct horse battery") ==
                qv::PasswordMatch::Right;
    });
#ifdef _WIN32
    const char* name = "password check, 600,000 iterations, Windows build (BCrypt)";
#else
    const char* name = "password check, 600,000 iterations";
#endif
    bool met = qv::bench::Report(name, qv::bench::Format("%.0f ms", seconds * 1e3), "under 1000 ms",
                                 right && seconds < 1.0);
    return met ? 0 : 1;
}
