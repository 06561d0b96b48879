#include "domain/FileScrambler.h"

#include <vector>

#include "domain/SaveRecord.h"
#include "platform/IniDocument.h"
#include "platform/NewFile.h"
#include "settings/MainSettings.h"
#include "settings/SettingsKeys.h"

namespace qv {

void FileScrambler::Scramble(std::string& bytes) {
    for (char& c : bytes) {
        c = static_cast<char>(c ^ static_cast<char>(kKey));
    }
}

FileScrambler::Presence FileScrambler::Find(const std::string& path, FileFailure* failure) {
    FileIdentity identity;
    switch (files.Identify(path, identity)) {
        case FileSystem::Lookup::Found:
            if (!identity.regular) {
                return Presence::None;
            }
            return identity.size == 0 ? Presence::Empty : Presence::File;
        case FileSystem::Lookup::Missing:
            return Presence::None;
        case FileSystem::Lookup::Failed:
            if (failure != nullptr) {
                *failure = FailedCall("stat", path);
            }
            break;
    }
    return Presence::Unknown;
}

FileScrambler::Result FileScrambler::Transform(const std::string& source,
                                               const std::string& target) {
    Result result;
    Presence found = Find(source, &result.failure);
    if (found == Presence::None) {
        result.outcome = Outcome::SourceMissing;
        return result;
    }
    if (found == Presence::Unknown) {
        result.outcome = Outcome::SourceUnreadable;
        return result;
    }
    auto in = files.Open(source, {OpenMode::ReadExisting, true, false, true});
    if (!in) {
        return {Outcome::SourceUnreadable, FailedCall("open", source)};
    }
    std::vector<char> buffer(1 << 16);
    FileFailure readFailure;
    bool written = WriteNewFile(files, target, [&](File& out) {
        for (;;) {
            long long n = in->Read(buffer.data(), buffer.size());
            if (n == 0) {
                return true;
            }
            if (n < 0) {
                readFailure = FailedCall("read", source);
                return false;
            }
            for (long long i = 0; i < n; ++i) {
                buffer[static_cast<size_t>(i)] ^= static_cast<char>(kKey);
            }
            if (!out.Write(buffer.data(), static_cast<size_t>(n))) {
                return false;
            }
        }
    });
    FileFailure writeFailure = written ? FileFailure{} : FailedCall("write", target);
    in.reset();
    if (!written) {
        // An incomplete copy is worth nothing and the source still holds everything; a
        // complete one whose rename was not confirmed stays beside it, as complete.
        if (readFailure.Failed()) {
            return {Outcome::SourceUnreadable, readFailure};
        }
        return {Outcome::TargetFailed, writeFailure};
    }
    // Should this fail, both forms stay, complete; the plain one wins at the next start.
    files.Remove(source);
    return result;
}

FileScrambler::Result FileScrambler::UnscrambleSettings() {
    Result result;
    Presence plain = Find(settings::kPlainPath, &result.failure);
    if (plain == Presence::Unknown) {
        result.outcome = Outcome::NotAFile;
        return result;
    }
    // The plain file wins; the scrambled one is left as it is. An empty plain file is no
    // settings file: one left by an older version's crash must not hide a scrambled one.
    if (plain == Presence::File ||
        (plain == Presence::Empty && Find(settings::kScrambledPath) == Presence::None)) {
        if (files.Open(settings::kPlainPath, {OpenMode::ReadExisting, false, false, false})) {
            return result;
        }
        return {Outcome::NotAFile, FailedCall("open", settings::kPlainPath)};
    }
    // Something other than a file where the scrambled settings belong (a folder, a FIFO, a
    // link) is damaged settings, not a first run.
    FileIdentity scrambled;
    if (files.Identify(settings::kScrambledPath, scrambled) == FileSystem::Lookup::Found &&
        !scrambled.regular) {
        result.outcome = Outcome::NotAFile;
        return result;
    }
    // Neither form is a first run, not an error.
    return Transform(settings::kScrambledPath, settings::kPlainPath);
}

FileScrambler::Result FileScrambler::UnscrambleUnlessPlain(const std::string& scrambled,
                                                           const std::string& plain) {
    Result result;
    switch (Find(plain, &result.failure)) {
        case Presence::File:
        case Presence::Empty:
            return result;  // the plain file wins: it is the newer whenever both exist
        case Presence::Unknown:
            result.outcome = Outcome::SourceUnreadable;
            return result;
        case Presence::None:
            break;
    }
    return Transform(scrambled, plain);
}

FileScrambler::Result FileScrambler::UnscrambleLog() {
    return UnscrambleUnlessPlain(scrambledLogPath, logPath);
}

FileScrambler::Result FileScrambler::ScrambleLog() {
    return Transform(logPath, scrambledLogPath);
}

FileScrambler::Result FileScrambler::ScrambleRecord() {
    return Transform(kSaveRecordPath, kScrambledSaveRecordPath);
}

std::optional<bool> FileScrambler::SettingsComplete(const std::string& path, bool scrambled) {
    auto in = files.Open(path, {OpenMode::ReadExisting, true, false, true});
    if (!in) {
        return std::nullopt;
    }
    std::string content;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        long long n = in->Read(buffer.data(), buffer.size());
        if (n < 0 || content.size() + static_cast<size_t>(n) > IniDocument::kMaxSize) {
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        content.append(buffer.data(), static_cast<size_t>(n));
    }
    if (scrambled) {
        Scramble(content);
    }
    IniDocument document;
    document.Parse(std::move(content));
    return ReadMainSettings(
               [&document](const char* key) { return document.Get(settings::kMainSection, key); })
        .has_value();
}

FileScrambler::Result FileScrambler::ScrambleSettings() {
    // Incomplete settings (made anew by a write after the loaded file had gone) never take
    // the place of complete ones: the password and every setting would be lost.
    if (Find(settings::kPlainPath) != Presence::None &&
        Find(settings::kScrambledPath) == Presence::File &&
        SettingsComplete(settings::kPlainPath, false) == false &&
        SettingsComplete(settings::kScrambledPath, true) == true) {
        return {Outcome::IncompleteKept, {}};
    }
    return Transform(settings::kPlainPath, settings::kScrambledPath);
}

}  // namespace qv
