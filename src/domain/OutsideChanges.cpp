#include "domain/OutsideChanges.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/Text.h"

namespace qv {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// What a line is compared as, made in one reused buffer and hashed to 96 bits: for a
// restriction its words in lower case with one space between them (two lines name the same
// entry when these are equal, SameHostsEntry); for a comment the whole line in lower case (the
// list holds it so, and a comment is the same only when equal). A million lines are hashed
// and compared with no set of nodes to chase through memory. Two different lines share a key
// only when both of its hashes (64 and 32 bits) collide.
struct Key {
    uint64_t first = 0;
    uint64_t rest = 0;  // a second hash (high 32 bits), then the line's index and whether it
                        // is a restriction (low 32 bits): sorted by hash, then by index

    uint32_t Index() const { return static_cast<uint32_t>(rest) >> 1; }
    bool Restriction() const { return (rest & 1) != 0; }
    bool SameAs(const Key& other) const {
        return first == other.first && (rest >> 32) == (other.rest >> 32);
    }
    bool HashBefore(const Key& other) const {
        return first < other.first || (first == other.first && (rest >> 32) < (other.rest >> 32));
    }
    bool operator<(const Key& other) const {
        return first < other.first || (first == other.first && rest < other.rest);
    }
};

// The two hashes of a line's compared form, taken 8 bytes at a time. Keys live only for one
// comparison: nothing stores them, so the mix may change between versions.
Key HashOf(const char* data, size_t size, uint32_t index, bool restriction) {
    uint64_t first = 0xcbf29ce484222325ULL ^ size;
    uint64_t second = 0x84222325ULL + size;
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        uint64_t word;
        std::memcpy(&word, data + at, 8);
        first = (first ^ word) * 0x9E3779B97F4A7C15ULL;
        first ^= first >> 29;
        second = (second + word) * 0xC2B2AE3D27D4EB4FULL;
        second ^= second >> 31;
    }
    if (at < size) {
        uint64_t word = 0;
        std::memcpy(&word, data + at, size - at);
        first = (first ^ word) * 0x9E3779B97F4A7C15ULL;
        first ^= first >> 29;
        second = (second + word) * 0xC2B2AE3D27D4EB4FULL;
        second ^= second >> 31;
    }
    // A final mix, so that near keys differ in every bit.
    first ^= first >> 33;
    first *= 0xff51afd7ed558ccdULL;
    first ^= first >> 33;
    const auto b = static_cast<uint32_t>(second ^ (second >> 32));
    return Key{first, (uint64_t{b} << 32) | (uint64_t{index} << 1) | (restriction ? 1U : 0U)};
}

// False for a blank line, which counts for nothing.
bool KeyOf(std::string_view line, uint32_t index, Key& key, std::string& form) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return false;
    }
    form.resize(line.size());
    char* out = form.data();
    size_t size = 0;
    const bool comment = line[start] == '#';
    if (comment) {
        for (char c : line) {
            out[size++] = ToLowerAscii(c);
        }
    } else {
        bool blank = false;
        for (size_t i = start; i < line.size(); ++i) {
            const char c = line[i];
            if (IsBlank(c)) {
                blank = true;
                continue;
            }
            if (blank) {
                out[size++] = ' ';
                blank = false;
            }
            out[size++] = ToLowerAscii(c);
        }
    }
    key = HashOf(out, size, index, !comment);
    return true;
}

// The keys of the lines that are not blank, in line order.
template <typename Lines>
std::vector<Key> KeysInOrder(const Lines& lines) {
    std::vector<Key> keys;
    keys.reserve(lines.size());
    Key key;
    std::string form;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (KeyOf(lines[i], static_cast<uint32_t>(i), key, form)) {
            keys.push_back(key);
        }
    }
    return keys;
}

// The first line (by index) of every key of `from` that `other` lacks, marked in `missing`.
// Both are sorted, so the first of a run of equal keys is its first line.
void MarkMissing(const std::vector<Key>& from, const std::vector<Key>& other,
                 std::vector<bool>& missing) {
    size_t j = 0;
    for (size_t i = 0; i < from.size(); ++i) {
        if (i > 0 && from[i].SameAs(from[i - 1])) {
            continue;
        }
        while (j < other.size() && other[j].HashBefore(from[i])) {
            ++j;
        }
        if (j == other.size() || !other[j].SameAs(from[i])) {
            missing[from[i].Index()] = true;
        }
    }
}

// The whole comparison: both sides sorted (in place) and merged.
void MarkBySorting(std::vector<Key>& before, std::vector<Key>& after, std::vector<bool>& removed,
                   std::vector<bool>& added) {
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    MarkMissing(before, after, removed);
    MarkMissing(after, before, added);
}

// Of the keys `lone` (few), the first line of each that none of `all` has, marked in
// `missing`.
void MarkLonelyMissing(std::vector<Key> lone, const std::vector<Key>& all,
                       std::vector<bool>& missing) {
    if (lone.empty()) {
        return;
    }
    std::sort(lone.begin(), lone.end());
    std::vector<bool> found(lone.size(), false);
    for (const Key& key : all) {
        auto at = std::lower_bound(lone.begin(), lone.end(), key,
                                   [](const Key& a, const Key& b) { return a.HashBefore(b); });
        if (at != lone.end() && at->SameAs(key)) {
            found[static_cast<size_t>(at - lone.begin())] = true;
        }
    }
    for (size_t i = 0; i < lone.size(); ++i) {
        const bool first = i == 0 || !lone[i].SameAs(lone[i - 1]);
        if (first && !found[i]) {
            missing[lone[i].Index()] = true;
        }
    }
}

// How far ahead the walk looks for the line it stands at on the other side.
constexpr size_t kLookAhead = 64;

// A file edited in place (lines deleted, appended, inserted or changed here and there) holds
// the record's lines in the record's order. Walked side by side, the lines that pair up are in
// both; only the others (few) are looked for in the whole of the other side, so no side is
// sorted. False, with nothing marked, when too many lines do not pair up: the caller sorts.
bool MarkByWalking(const std::vector<Key>& before, const std::vector<Key>& after,
                   std::vector<bool>& removed, std::vector<bool>& added) {
    const size_t limit = std::max(before.size(), after.size()) / 16 + 64;
    std::vector<Key> loneBefore;
    std::vector<Key> loneAfter;
    size_t i = 0;
    size_t j = 0;
    while (i < before.size() && j < after.size()) {
        if (before[i].SameAs(after[j])) {
            ++i;
            ++j;
            continue;
        }
        size_t skip = 0;
        bool inBefore = false;
        for (size_t k = 1; k <= kLookAhead && skip == 0; ++k) {
            if (i + k < before.size() && before[i + k].SameAs(after[j])) {
                skip = k;
                inBefore = true;
            } else if (j + k < after.size() && before[i].SameAs(after[j + k])) {
                skip = k;
            }
        }
        if (skip == 0) {
            loneBefore.push_back(before[i++]);
            loneAfter.push_back(after[j++]);
        } else if (inBefore) {
            loneBefore.insert(loneBefore.end(), before.begin() + static_cast<std::ptrdiff_t>(i),
                              before.begin() + static_cast<std::ptrdiff_t>(i + skip));
            i += skip;
        } else {
            loneAfter.insert(loneAfter.end(), after.begin() + static_cast<std::ptrdiff_t>(j),
                             after.begin() + static_cast<std::ptrdiff_t>(j + skip));
            j += skip;
        }
        if (loneBefore.size() > limit || loneAfter.size() > limit) {
            return false;
        }
    }
    loneBefore.insert(loneBefore.end(), before.begin() + static_cast<std::ptrdiff_t>(i),
                      before.end());
    loneAfter.insert(loneAfter.end(), after.begin() + static_cast<std::ptrdiff_t>(j), after.end());
    if (loneBefore.size() > limit || loneAfter.size() > limit) {
        return false;
    }
    MarkLonelyMissing(std::move(loneBefore), after, removed);
    MarkLonelyMissing(std::move(loneAfter), before, added);
    return true;
}

}  // namespace

OutsideChanges FindOutsideChanges(const std::vector<std::string>& recorded,
                                  const std::vector<std::string_view>& now) {
    return FindOutsideChanges(std::vector<std::string_view>(recorded.begin(), recorded.end()), now);
}

OutsideChanges FindOutsideChanges(const std::vector<std::string_view>& recorded,
                                  const std::vector<std::string_view>& now) {
    std::vector<Key> before = KeysInOrder(recorded);
    std::vector<Key> after = KeysInOrder(now);
    std::vector<bool> removed(recorded.size(), false);
    std::vector<bool> added(now.size(), false);
    if (!MarkByWalking(before, after, removed, added)) {
        MarkBySorting(before, after, removed, added);
    }

    OutsideChanges changes;
    // Only restrictions are removed; a comment that went is no restriction lost.
    std::vector<bool> restriction(recorded.size(), false);
    for (const Key& key : before) {
        restriction[key.Index()] = key.Restriction();
    }
    for (size_t i = 0; i < recorded.size(); ++i) {
        if (removed[i] && restriction[i]) {
            changes.removed.emplace_back(recorded[i]);
        }
    }
    for (size_t i = 0; i < now.size(); ++i) {
        if (added[i]) {
            changes.added.emplace_back(now[i]);
        }
    }
    return changes;
}

}  // namespace qv
