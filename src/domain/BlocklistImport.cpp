#include "domain/BlocklistImport.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>

#include "domain/HostNameInput.h"
#include "domain/HostsLine.h"
#include "domain/SiteForms.h"
#include "platform/ContentDigest.h"
#include "platform/HostNames.h"
#include "platform/Text.h"

namespace qv {
namespace {

bool IsPlainNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// A word that is already a bare name (letters, digits, hyphens, underscores and dots, no
// blanks): cutting it as a URL leaves it as it is, bar one trailing dot.
bool IsPlainName(std::string_view word) {
    for (char c : word) {
        if (!IsPlainNameChar(c)) {
            return false;
        }
    }
    return true;
}

// Only a name whose last label is all digits can be an IPv4 address; an IPv6 one holds ':'
// and is no host name.
bool MayBeAnAddress(std::string_view name) {
    size_t dot = name.rfind('.');
    std::string_view last = dot == std::string_view::npos ? name : name.substr(dot + 1);
    for (char c : last) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

uint64_t BlocklistImport::LineSet::Hash(std::string_view line) {
    // 64 bits on every platform (std::hash is 32 on a 32-bit one): the high half is the tag.
    ContentDigest digest;
    digest.Add(line.data(), line.size());
    return digest.Value();
}

void BlocklistImport::LineSet::Place(uint64_t hash, uint32_t offset) {
    const size_t mask = slots.size() - 1;
    size_t i = hash & mask;
    while (slots[i].tag != 0) {
        i = (i + 1) & mask;
    }
    slots[i] = Slot{static_cast<uint32_t>(hash >> 32) | 1U, offset};
}

void BlocklistImport::LineSet::Reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < 2 * count) {
        capacity *= 2;
    }
    if (capacity <= slots.size()) {
        return;
    }
    slots.assign(capacity, Slot{});
    // The lines are in the block in the order they came: walked in order, not through the
    // old slots.
    for (size_t at = 0; at < bytes.size();) {
        uint64_t hash;
        uint32_t length;
        std::memcpy(&hash, bytes.data() + at, 8);
        std::memcpy(&length, bytes.data() + at + 8, 4);
        Place(hash, static_cast<uint32_t>(at));
        at += kHead + length;
    }
}

void BlocklistImport::LineSet::Prefetch(uint64_t hash) const {
    if (!slots.empty()) {
        __builtin_prefetch(&slots[hash & (slots.size() - 1)]);
    }
}

bool BlocklistImport::LineSet::Insert(std::string_view line, uint64_t hash) {
    if (2 * (used + 1) > slots.size()) {
        Reserve(slots.empty() ? 8 : slots.size());
    }
    const uint32_t tag = static_cast<uint32_t>(hash >> 32) | 1U;
    const size_t mask = slots.size() - 1;
    for (size_t i = hash & mask; slots[i].tag != 0; i = (i + 1) & mask) {
        if (slots[i].tag != tag) {
            continue;
        }
        const char* stored = bytes.data() + slots[i].offset;
        uint64_t storedHash;
        uint32_t length;
        std::memcpy(&storedHash, stored, 8);
        std::memcpy(&length, stored + 8, 4);
        if (storedHash == hash && length == line.size() &&
            std::memcmp(stored + kHead, line.data(), line.size()) == 0) {
            return false;
        }
    }
    // The block's offsets are 32 bits: a set that large is no list a window shows.
    const size_t offset = bytes.size();
    if (offset + kHead + line.size() > UINT32_MAX) {
        return true;
    }
    const auto length = static_cast<uint32_t>(line.size());
    bytes.append(reinterpret_cast<const char*>(&hash), 8);
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    bytes.append(line);
    Place(hash, static_cast<uint32_t>(offset));
    ++used;
    return true;
}

BlocklistImport::BlocklistImport(const LineStore& list, const std::vector<std::string>& hiddenLines,
                                 bool wholeSite, std::string ownName)
    : wholeSite(wholeSite), ownName(std::move(ownName)) {
    listed.Reserve(list.Count() + hiddenLines.size());
    waiting.reserve(kBatch);
    for (size_t i = 0; i < list.Count(); ++i) {
        Remember(list.Line(i));
    }
    for (const std::string& line : hiddenLines) {
        Remember(line);
    }
    Settle();
}

namespace {

// Whether `line` is its own normal form (FormatHostsLine) but for case: words separated by
// one space, at least two of them, no blanks around them.
bool InNormalForm(std::string_view line) {
    if (line.empty() || line.front() == ' ' || line.back() == ' ') {
        return false;
    }
    bool space = false;
    bool twoWords = false;
    for (char c : line) {
        if (c == '\t' || (c == ' ' && space)) {
            return false;
        }
        space = c == ' ';
        twoWords |= space;
    }
    return twoWords;
}

}  // namespace

void BlocklistImport::Remember(std::string_view line) {
    if (IsCommentOrEmpty(line)) {
        return;
    }
    // The normal form, as Add compares: whatever blanks separate the fields, in any case. The
    // lines of a loaded list are in it already, and are only lowered.
    if (InNormalForm(line)) {
        lowered.resize(line.size());
        for (size_t i = 0; i < line.size(); ++i) {
            lowered[i] = ToLowerAscii(line[i]);
        }
    } else {
        lowered = FormatHostsLine(ToLowerAscii(line));
    }
    Queue(lowered, true, true);
}

void BlocklistImport::Queue(std::string_view line, bool lastOfName, bool fromList) {
    waiting.push_back(Waiting{static_cast<uint32_t>(waitingBytes.size()),
                              static_cast<uint32_t>(line.size()), lastOfName, fromList});
    waitingBytes.append(line);
    if (waiting.size() >= kBatch) {
        Settle();
    }
}

void BlocklistImport::Settle() {
    uint64_t hashes[kBatch];
    const std::string_view all(waitingBytes);
    for (size_t k = 0; k < waiting.size(); ++k) {
        hashes[k] = LineSet::Hash(all.substr(waiting[k].offset, waiting[k].size));
        listed.Prefetch(hashes[k]);
    }
    for (size_t k = 0; k < waiting.size(); ++k) {
        const Waiting& w = waiting[k];
        const std::string_view line = all.substr(w.offset, w.size);
        if (listed.Insert(line, hashes[k]) && !w.fromList) {
            newLines.emplace_back(line);
            ++counts.added;
            nameAdded = true;
        }
        if (w.lastOfName && !w.fromList) {
            if (!nameAdded) {
                ++counts.alreadyListed;
            }
            nameAdded = false;
        }
    }
    waiting.clear();
    waitingBytes.clear();
}

void BlocklistImport::Name(std::string_view name) {
    // Most names of a blocklist are bare ASCII names: checked in place, without the cutting
    // and conversion a URL or an international name needs.
    std::string_view host;
    std::optional<std::string> checked;
    if (IsPlainName(name)) {
        host = name;
        if (!host.empty() && host.back() == '.') {
            host.remove_suffix(1);
        }
        if (!IsValidHostName(host)) {
            ++counts.notHostNames;
            return;
        }
    } else {
        checked = CheckedUtf8HostName(name);
        if (!checked) {
            ++counts.notHostNames;
            return;
        }
        host = *checked;
    }
    // An address is no name, and the computer needs its own names.
    if ((MayBeAnAddress(host) && IsIpAddress(std::string(host))) ||
        IsOwnComputerName(host, ownName)) {
        ++counts.notHostNames;
        return;
    }
    lowered.assign(kImportAddress);
    lowered += ' ';
    const size_t start = lowered.size();
    for (char c : host) {
        lowered += ToLowerAscii(c);
    }
    if (!wholeSite) {
        Queue(lowered, true, false);
        return;
    }
    const std::vector<std::string> forms = SiteForms(std::string_view(lowered).substr(start));
    if (forms.empty()) {
        ++counts.alreadyListed;
        return;
    }
    for (size_t i = 0; i < forms.size(); ++i) {
        lowered.assign(kImportAddress);
        lowered += ' ';
        lowered += forms[i];
        Queue(lowered, i + 1 == forms.size(), false);
    }
}

}  // namespace qv
