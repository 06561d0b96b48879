/*
 * Builds throwaway on-disk worlds for fault tests. FaultScenario fixes the hosts text, the
 * settings with a password hash, and a log. FaultSandbox writes them under a fresh root: the hosts
 * file, and the settings and log scrambled into the program's settings directory. It then asks the
 * platform for the hosts file's identity to write a scrambled record of that file. The accessors
 * read the results back, preferring a plain file over its scrambled twin, and the destructor
 * deletes the whole tree.
 */
#include "faults/FaultSandbox.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "domain/HostsDocument.h"
#include "domain/PasswordHash.h"
#include "domain/SaveRecord.h"
#include "platform/ContentDigest.h"
#include "platform/Platform.h"
#include "platform/TextFile.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// "\n" as the platform writes it.
std::string Text(const std::string& text) {
    // Each '\n' becomes kLineEnd and every other byte is copied as is, so expected text matches
    // what the platform itself writes.
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += kLineEnd;
        } else {
            out += c;
        }
    }
    return out;
}

void Write(const fs::path& path, const std::string& bytes, fs::perms mode) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is checked after close, so a failed write throws before any permissions are
    // applied.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
    fs::permissions(path, mode);
}

}  // namespace

FaultScenario::FaultScenario(PasswordHashing& hashing) {
    // The iteration count is set before hashing, so the stored hash is made with 1000 iterations.
    hashing.SetIterationsForTests(1000);
    std::optional<std::string> hash = HashPassword(hashing, kPassword);
    if (!hash) {
        throw std::runtime_error("cannot hash the password");
    }
    hostsBefore = "127.0.0.1 localhost\n0.0.0.0 ads.example\n0.0.0.0 tracker.example\n";
    // hostsBefore keeps bare '\n' ends, while only the appended line takes the platform's line
    // end.
    hostsAfter = hostsBefore + Text("0.0.0.0 new.example\n");
    settings = "[Main]\nInstalled=1\nReqPass=1\nSet=1\nPassword=" + *hash + "\n";
    log = Text(
        "Quorvex Log Created\n\n"
        "\n-== Program Started on 1/2/2024 - 10:5 ==-\n"
        "User added \"ads.example\" to restrictions\n"
        "User refreshed files\n"
        "\n-== Program Started on 1/3/2024 - 8:0 ==-\n"
        "User added \"tracker.example\" to restrictions\n"
        "User refreshed files\n"
        "User entered wrong password: \"frist-pass\"\n");
}

fs::path FaultCaseBase() {
    std::error_code error;
    if (fs::is_directory("/dev/shm", error)) {
        return "/dev/shm";
    }
    return fs::temp_directory_path();
}

FaultSandbox::FaultSandbox(const FaultScenario& scenario) {
    // The process id and a shared atomic counter give every sandbox its own directory name, both
    // within one process and across processes running at once.
    static std::atomic<unsigned> counter{0};
    base = FaultCaseBase() /
           ("quorvex-faults-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Anything left under the same name is removed first, so the case starts empty.
    fs::remove_all(base);
    root = base / "root";
    fs::create_directories(root / "etc");
    fs::create_directories(root / "var/lib");
    fs::path settingsDir = root / "var/lib/quorvex";
    fs::create_directory(settingsDir);
    fs::permissions(settingsDir, fs::perms::owner_all);
    const fs::perms privateFile = fs::perms::owner_read | fs::perms::owner_write;
    Write(root / "etc/hosts", scenario.hostsBefore,
          privateFile | fs::perms::group_read | fs::perms::others_read);
    Write(settingsDir / "Quorvex.cpt", Scramble(scenario.settings), privateFile);
    Write(settingsDir / "Quorvexlog.cpt", Scramble(scenario.log), privateFile);
    // The earlier runs' record of the hosts file as they left it.
    std::unique_ptr<Platform> platform = CreatePlatform(PathMap::ForRoot(root.string()));
    SaveRecord record;
    // Identify needs the hosts file on disk, which is why the record is built only after that file
    // is written.
    if (platform->Files().Identify(kHostsPath, record.identity) != FileSystem::Lookup::Found) {
        throw std::runtime_error("cannot find the sandbox's hosts file");
    }
    ContentDigest digest;
    digest.Add(scenario.hostsBefore.data(), scenario.hostsBefore.size());
    record.digest = digest.Value();
    // This matches the last program start recorded in the log.
    record.time = LocalTime{2024, 1, 3, 8, 0};
    std::istringstream lines(scenario.hostsBefore);
    // getline drops each '\n', so the record keeps lines without their ends; "a\nb\n" gives two
    // lines.
    for (std::string line; std::getline(lines, line);) {
        record.lines.push_back(line);
    }
    Write(settingsDir / "Quorvexsaved.cpt", Scramble(FormatSaveRecord(record)), privateFile);
}

FaultSandbox::~FaultSandbox() {
    std::error_code ignored;
    fs::remove_all(base, ignored);
}

std::string FaultSandbox::Hosts() const {
    return ReadFile(root / "etc/hosts").value_or("");
}

std::optional<std::string> FaultSandbox::Effective(const std::string& plain,
                                                   const std::string& scrambled) const {
    fs::path dir = root / "var/lib/quorvex";
    std::error_code error;
    // symlink_status counts even a dangling link as a plain file. In that case ReadFile yields
    // nothing, and the scrambled file is not consulted.
    if (fs::exists(fs::symlink_status(dir / plain, error))) {
        return ReadFile(dir / plain);
    }
    if (std::optional<std::string> bytes = ReadFile(dir / scrambled)) {
        // XOR with one fixed byte is its own inverse, so Scramble also unscrambles.
        return Scramble(*bytes);
    }
    return std::nullopt;
}

std::optional<std::string> FaultSandbox::EffectiveSettings() const {
    return Effective("Quorvex.ini", "Quorvex.cpt");
}

std::optional<std::string> FaultSandbox::EffectiveLog() const {
    return Effective("Quorvexlog.log", "Quorvexlog.cpt");
}

std::optional<std::string> FaultSandbox::EffectiveRecord() const {
    return Effective("Quorvexsaved.rec", "Quorvexsaved.cpt");
}

std::optional<std::string> FaultSandbox::DecryptedCopy() const {
    return ReadFile(root / "quorvexlog.txt");
}

std::string Scramble(std::string bytes) {
    for (char& c : bytes) {
        // Applying this loop twice restores the input, byte for byte.
        c = static_cast<char>(c ^ 0x6B);
    }
    return bytes;
}

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only bad() means failure; reading to the end sets eof and fail as a matter of course.
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

std::string Visible(const std::string& bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            static const char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[(static_cast<unsigned char>(c) >> 4) & 0xF];
            out += digits[static_cast<unsigned char>(c) & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace qv::test
