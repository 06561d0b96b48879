#include "domain/OutsideChanges.h"

#include <deque>
#include <unordered_set>

#include "domain/HostsLine.h"
#include "platform/Text.h"

namespace qv {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A line that is already what it is compared as: lower case, no blanks at either end, and
// single spaces between words. Most lines Quorvex wrote are; they need no copy.
bool AlreadyKey(std::string_view line) {
    if (line.empty() || IsBlank(line.front()) || IsBlank(line.back())) {
        return false;
    }
    bool blank = false;
    for (char c : line) {
        if (c == '\t' || (c == ' ' && blank) || ToLowerAscii(c) != c) {
            return false;
        }
        blank = c == ' ';
    }
    return true;
}

// The words of a line in lower case, one space between them: two lines name the same entry
// when these are equal (SameHostsEntry).
std::string Words(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    bool blank = false;
    for (char c : line) {
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) {
            out += ' ';
        }
        blank = false;
        out += ToLowerAscii(c);
    }
    return out;
}

// The lines' comparison keys, with storage for the keys that had to be made.
class Keys {
public:
    // The key of `line`: empty for a blank line.
    std::string_view Of(std::string_view line) {
        if (line.find_first_not_of(" \t") == std::string_view::npos) {
            return {};
        }
        if (AlreadyKey(line)) {
            return line;
        }
        // A comment is the same only when equal, as in the list (which holds it in lower case).
        made.push_back(IsCommentOrEmpty(line) ? ToLowerAscii(line) : Words(line));
        return made.back();
    }

private:
    std::deque<std::string> made;  // a deque never moves what it holds
};

}  // namespace

OutsideChanges FindOutsideChanges(const std::vector<std::string>& recorded,
                                  const std::vector<std::string_view>& now) {
    Keys keys;
    std::unordered_set<std::string_view> before;
    before.reserve(recorded.size());
    std::vector<std::string_view> recordedKeys;
    recordedKeys.reserve(recorded.size());
    for (const std::string& line : recorded) {
        recordedKeys.push_back(keys.Of(line));
        before.insert(recordedKeys.back());
    }
    std::unordered_set<std::string_view> after;
    after.reserve(now.size());
    OutsideChanges changes;
    std::unordered_set<std::string_view> reported;
    for (std::string_view line : now) {
        std::string_view key = keys.Of(line);
        if (key.empty()) {
            continue;
        }
        after.insert(key);
        if (before.count(key) == 0 && reported.insert(key).second) {
            changes.added.emplace_back(line);
        }
    }
    reported.clear();
    for (size_t i = 0; i < recorded.size(); ++i) {
        std::string_view key = recordedKeys[i];
        // Only restrictions are removed; a comment that went is no restriction lost.
        if (key.empty() || IsCommentOrEmpty(key)) {
            continue;
        }
        if (after.count(key) == 0 && reported.insert(key).second) {
            changes.removed.push_back(recorded[i]);
        }
    }
    return changes;
}

}  // namespace qv
