/*
 * Checks the files a fault-injected run left in a sandbox against rules that must hold whatever
 * call failed, and parses the driver's printed output into a Transcript. CheckInvariants first
 * compares the hosts file with its before and after contents and runs the settings and log checks.
 * It then checks each success the run's transcript claims (a reset password, a saved decrypted
 * log, a silent Save) against the files, and last checks the next start's transcript when one is
 * given. Every broken rule is appended to one shared vector as a line starting with its kind in
 * brackets. CheckRecordState and CheckRecordAfterNextStart compare the stored record of the hosts
 * file with the file's current identity and digest.
 */
#include "faults/FaultChecks.h"

#include <memory>
#include <optional>
#include <sstream>

#include "domain/HostsDocument.h"
#include "domain/PasswordHash.h"
#include "domain/SaveRecord.h"
#include "framework/headless/HeadlessToolkit.h"
#include "platform/ContentDigest.h"
#include "platform/IniDocument.h"
#include "platform/Platform.h"

namespace qv::test {
namespace {

// With a prefix longer than the text, compare sets the whole shorter text against the whole prefix
// and so returns nonzero. An empty prefix always matches.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Lines split at LF with a CR before it dropped, as the program reads text.
std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : bytes) {
        if (c == '\n') {
            // Only one CR right before the LF is dropped, so "a\r\r\n" gives "a\r".
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    // A last line without LF is kept, but a final LF adds no empty line: "a\nb" and "a\nb\n" both
    // give two lines, while "a\n\nb" keeps its empty middle line.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// Blank lines are dropped so that texts compare by their content lines alone.
std::vector<std::string> NonEmptyLines(const std::string& bytes) {
    std::vector<std::string> out;
    for (std::string& line : SplitLines(bytes)) {
        if (!line.empty()) {
            out.push_back(std::move(line));
        }
    }
    return out;
}

// True when `prefix` matches the start of `of` element by element. An empty prefix is a prefix of
// anything, and equal vectors count.
bool IsPrefix(const std::vector<std::string>& prefix, const std::vector<std::string>& of) {
    if (prefix.size() > of.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (prefix[i] != of[i]) {
            return false;
        }
    }
    return true;
}

// Long file contents are cut in failure messages.
std::string Shown(const std::string& bytes) {
    // Example: a 1000-byte file shows its first 600 bytes through Visible, followed by "... (1000
    // bytes)".
    constexpr size_t kLimit = 600;
    if (bytes.size() <= kLimit) {
        return Visible(bytes);
    }
    return Visible(bytes.substr(0, kLimit)) + "... (" + std::to_string(bytes.size()) + " bytes)";
}

bool Matches(PasswordHashing& hashing, const std::string& stored, const char* password) {
    // Any result of VerifyPassword other than Right counts as no match, not only a mismatch.
    return VerifyPassword(hashing, stored, password) == PasswordMatch::Right;
}

void CheckSettings(const FaultSandbox& sandbox, PasswordHashing& hashing,
                   std::vector<std::string>& broken) {
    // Without the settings text no further settings rule can be checked, so one broken line is
    // enough.
    std::optional<std::string> settings = sandbox.EffectiveSettings();
    if (!settings) {
        broken.push_back("[settings] neither Quorvex.ini nor Quorvex.cpt exists");
        return;
    }
    IniDocument document;
    document.Parse(*settings);
    std::vector<std::string> wrong;
    // Each of the three flags must read exactly "1". Any other value is reported together with the
    // value it holds.
    for (const char* key : {"Installed", "ReqPass", "Set"}) {
        std::optional<std::string> value = document.Get("Main", key);
        if (!value || *value != "1") {
            wrong.push_back(std::string(key) + (value ? " is " + *value : " is missing"));
        }
    }
    // Either password is accepted, because a fault may come before or after Reset Password stored
    // Q.
    std::optional<std::string> stored = document.Get("Main", "Password");
    if (!stored) {
        wrong.push_back("Password is missing");
    } else if (!Matches(hashing, *stored, FaultScenario::kPassword) &&
               !Matches(hashing, *stored, FaultScenario::kNewPassword)) {
        wrong.push_back("Password verifies neither P nor Q");
    }
    // All wrong settings go into a single broken line, joined by commas and followed by the
    // settings text cut by Shown.
    if (!wrong.empty()) {
        std::string what;
        for (const std::string& w : wrong) {
            what += (what.empty() ? "" : ", ") + w;
        }
        broken.push_back("[settings] " + what + "; the settings read: " + Shown(*settings));
    }
}

void CheckLog(const FaultScenario& scenario, const FaultSandbox& sandbox,
              std::vector<std::string>& broken) {
    std::optional<std::string> log = sandbox.EffectiveLog();
    if (!log) {
        broken.push_back("[log] neither Quorvexlog.log nor Quorvexlog.cpt exists");
    } else if (!StartsWith(*log, scenario.log)) {
        broken.push_back("[log] the log lost its history; it reads: " + Shown(*log));
    }
}

// The decrypted copy holds the log's lines as the log view listed them: the history, and
// nothing the log itself does not hold.
void CheckDecryptedCopy(const FaultScenario& scenario, const FaultSandbox& sandbox,
                        std::vector<std::string>& broken) {
    std::optional<std::string> copy = sandbox.DecryptedCopy();
    if (!copy) {
        broken.push_back("[decrypted log] reported saved, but quorvexlog.txt does not exist");
        return;
    }
    std::vector<std::string> lines = SplitLines(*copy);
    // An absent log reads as empty, so any copy with a line then fails the second prefix test.
    std::vector<std::string> log = NonEmptyLines(sandbox.EffectiveLog().value_or(""));
    // A copy that does not end in LF counts as cut short, even if its lines match.
    bool complete = !copy->empty() && copy->back() == '\n';
    // The copy's lines must begin with the history's non-empty lines and must themselves be a
    // start of the log's non-empty lines. Blank lines are kept in the copy's split, so a blank
    // line in the copy fails the second test.
    if (!complete || !IsPrefix(NonEmptyLines(scenario.log), lines) || !IsPrefix(lines, log)) {
        broken.push_back(
            "[decrypted log] reported saved, but quorvexlog.txt does not hold the log's lines: " +
            Shown(*copy));
    }
}

}  // namespace

// The output is split the way the program reads text, so a CR before each LF is dropped.
Transcript::Transcript(const std::string& output) : lines(SplitLines(output)) {}

// Only a whole-line exact match counts; partial matches go through HasPrefix.
bool Transcript::Has(const std::string& line) const {
    for (const std::string& l : lines) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

bool Transcript::HasPrefix(const std::string& prefix) const {
    for (const std::string& l : lines) {
        if (StartsWith(l, prefix)) {
            return true;
        }
    }
    return false;
}

// A step counts as reached once its "step NAME" line was printed, even if the run was killed right
// after it.
bool Transcript::Reached(const std::string& step) const {
    return Has("step " + step);
}

// Collects the lines after the first "step NAME" up to the next "step " line. A later repeat of
// the name is never reached, and an unknown name gives nothing. Example: "step add", "dialog 5",
// "step save" gives Step("add") = {"dialog 5"}.
std::vector<std::string> Transcript::Step(const std::string& name) const {
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& l : lines) {
        if (StartsWith(l, "step ")) {
            if (inside) {
                break;
            }
            inside = l == "step " + name;
            continue;
        }
        if (inside) {
            out.push_back(l);
        }
    }
    return out;
}

std::string Transcript::Text() const {
    std::string out;
    for (const std::string& l : lines) {
        // Each line is indented four spaces for use inside a failure message.
        out += "    " + l + "\n";
    }
    return out;
}

std::string MessageLine(const std::string& text, const std::string& caption, unsigned style) {
    return DescribeMessage(text, caption, style);
}

std::string StoredPassword(const FaultSandbox& sandbox, PasswordHashing& hashing) {
    std::optional<std::string> settings = sandbox.EffectiveSettings();
    if (!settings) {
        return "";
    }
    IniDocument document;
    document.Parse(*settings);
    // An absent Password key is passed on as an empty stored value.
    std::string stored = document.Get("Main", "Password").value_or("");
    // Q is tried before P; a value that matches neither gives the empty string.
    if (Matches(hashing, stored, FaultScenario::kNewPassword)) {
        return FaultScenario::kNewPassword;
    }
    if (Matches(hashing, stored, FaultScenario::kPassword)) {
        return FaultScenario::kPassword;
    }
    return "";
}

RecordState CheckRecordState(const FaultSandbox& sandbox) {
    // Missing when no record is read, and Damaged when ParseSaveRecord rejects its bytes.
    std::optional<std::string> bytes = sandbox.EffectiveRecord();
    if (!bytes) {
        return RecordState::Missing;
    }
    std::optional<SaveRecord> record = ParseSaveRecord(*bytes);
    if (!record) {
        return RecordState::Damaged;
    }
    // A fresh platform on the sandbox root looks the hosts file up as the program does. A failed
    // lookup counts as Differs, not Missing, because the record itself is whole.
    std::unique_ptr<Platform> platform = CreatePlatform(PathMap::ForRoot(sandbox.Root()));
    FileIdentity hosts;
    if (platform->Files().Identify(kHostsPath, hosts) != FileSystem::Lookup::Found) {
        return RecordState::Differs;
    }
    const std::string content = sandbox.Hosts();
    ContentDigest digest;
    // The digest covers the exact bytes, so any changed byte, including a line ending, makes the
    // state Differs.
    digest.Add(content.data(), content.size());
    return record->identity == hosts && record->digest == digest.Value() ? RecordState::Agrees
                                                                         : RecordState::Differs;
}

void CheckRecordAfterNextStart(RecordState afterRun, const FaultSandbox& sandbox,
                               const Transcript& nextStart, std::vector<std::string>& broken) {
    // Whatever the run left behind, the next clean start must leave a record that agrees with the
    // hosts file.
    switch (CheckRecordState(sandbox)) {
        case RecordState::Agrees:
            break;
        case RecordState::Differs:
            broken.push_back(
                "[record] after the next start the record does not agree with the "
                "hosts file");
            break;
        case RecordState::Damaged:
            broken.push_back("[record] after the next start the record is damaged");
            break;
        case RecordState::Missing:
            broken.push_back("[record] after the next start there is no record");
            break;
    }
    // The second rule applies only when the run left a whole record that disagreed. A Damaged or
    // Missing record after the run need not be reported.
    if (afterRun != RecordState::Differs) {
        return;
    }
    // Either a message box starting with this question or a log entry holding the phrase satisfies
    // the rule.
    const bool asked =
        nextStart.HasPrefix("message: The host file was changed outside Quorvex since ");
    const bool logged = sandbox.EffectiveLog().value_or("").find(
                            "Host file changed outside Quorvex since ") != std::string::npos;
    if (!asked && !logged) {
        broken.push_back(
            "[record] the run left a record that does not agree with the hosts "
            "file, and the next start did not say what differs");
    }
}

std::vector<std::string> CheckInvariants(const FaultScenario& scenario, const FaultSandbox& sandbox,
                                         PasswordHashing& hashing, const Transcript& run,
                                         const Transcript* nextStart) {
    std::vector<std::string> broken;

    std::string hosts = sandbox.Hosts();
    // The hosts file must be exactly its content before the run or exactly the saved content,
    // never a mix of the two.
    if (hosts != scenario.hostsBefore && hosts != scenario.hostsAfter) {
        broken.push_back("[hosts] the hosts file is neither as it was nor as saved: " +
                         Shown(hosts));
    }
    CheckSettings(sandbox, hashing, broken);
    CheckLog(scenario, sandbox, broken);

    // What the run reported as done must be so.
    auto stepHas = [&run](const std::string& step, const std::string& prefix) {
        // Only lines printed within that one step are searched, so a message shown during another
        // step does not count.
        for (const std::string& line : run.Step(step)) {
            if (StartsWith(line, prefix)) {
                return true;
            }
        }
        return false;
    };
    // Checked only once view-log was reached, which means reset-password finished. The driver must
    // also have noted acceptance, and no store-failure message may have appeared in that step.
    if (run.Reached("view-log") && stepHas("reset-password", "user: new password accepted") &&
        !stepHas("reset-password", "message: Unable to store the password. |") &&
        StoredPassword(sandbox, hashing) != FaultScenario::kNewPassword) {
        broken.push_back(
            "[password] Reset Password went by without an error, but the stored password is "
            "not the new one");
    }
    // Only the exact success message naming the sandbox path triggers the copy check; without it
    // no copy is required.
    if (run.HasPrefix("message: Decrypted log file saved as \"" + sandbox.Root() +
                      "/quorvexlog.txt\". |")) {
        CheckDecryptedCopy(scenario, sandbox, broken);
    }
    // Save counts as silent when no message box appeared during its step. Reaching reset-password
    // means the save step had ended.
    if (run.Reached("save") && run.Reached("reset-password") && !stepHas("save", "message: ") &&
        hosts != scenario.hostsAfter) {
        broken.push_back(
            "[save] Save went by without a message, but the hosts file is not "
            "the saved one: " +
            Shown(hosts));
    }

    if (nextStart != nullptr) {
        // The driver prints this note when a new-password dialog opens at start-up in check mode.
        if (nextStart->Has("user: first-run prompt, cancelled")) {
            broken.push_back("[first run] the next start took itself for a first run");
        }
        if (!nextStart->Has("main window shown")) {
            broken.push_back("[next start] the next start did not reach the main window");
        }
    }
    return broken;
}

}  // namespace qv::test
