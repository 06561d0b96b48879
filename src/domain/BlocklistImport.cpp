#include "domain/BlocklistImport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "domain/HostNameInput.h"
#include "domain/HostsLine.h"
#include "domain/SiteForms.h"
#include "platform/HostNames.h"
#include "platform/Text.h"

namespace qv {
namespace {

bool IsLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// A word that is already a bare name (letters, digits, hyphens, underscores and dots, no
// blanks) needs no cutting as a URL, bar one trailing dot, and is checked against the
// host-name rules in the same pass. `host` is then the name without that dot.
enum class PlainName { No, Valid, Invalid };
PlainName CheckPlainName(std::string_view word, std::string_view& host) {
    size_t label = 0;
    bool valid = true;
    for (char c : word) {
        if (IsLabelChar(c)) {
            valid &= ++label <= 63;
        } else if (c == '.') {
            valid &= label != 0;
            label = 0;
        } else {
            return PlainName::No;
        }
    }
    host = word;
    if (!host.empty() && host.back() == '.') {
        host.remove_suffix(1);
    } else {
        valid &= label != 0;
    }
    valid &= !host.empty() && host.size() <= 253;
    return valid ? PlainName::Valid : PlainName::Invalid;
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

std::string_view ImportedLines::operator[](size_t index) const {
    const char* head = bytes.data() + offsets[index];
    uint32_t length;
    std::memcpy(&length, head, 4);
    return {head + BlocklistImport::kHead, length};
}

void ImportedLines::Add(std::string_view line) {
    offsets.push_back(static_cast<uint32_t>(bytes.size()));
    const auto length = static_cast<uint32_t>(line.size());
    bytes.append(reinterpret_cast<const char*>(&length), 4);
    bytes.append(line);
}

namespace {

// 64 bits on every platform (std::hash is 32 on a 32-bit one). One multiply per 8 bytes, and
// a final mix so that every bit reaches both the bucket (the high bits) and the tag (the low).
uint64_t HashLine(const char* data, size_t size) {
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ULL;
    uint64_t state = size * kMix;
    for (; size >= 8; data += 8, size -= 8) {
        uint64_t word;
        std::memcpy(&word, data, 8);
        state = (state ^ word) * kMix;
        state ^= state >> 32;
    }
    if (size > 0) {
        uint64_t word = 0;
        std::memcpy(&word, data, size);
        state = (state ^ word) * kMix;
    }
    state ^= state >> 33;
    state *= 0xff51afd7ed558ccdULL;
    state ^= state >> 33;
    return state;
}

}  // namespace

char* BlocklistImport::StartLine(size_t size) {
    // The block's offsets are 32 bits: a set that large is no list a window shows.
    const size_t at = bytes.size();
    if (full || at + kHead + size > UINT32_MAX) {
        full = true;
        return nullptr;
    }
    if (bytes.capacity() < at + kHead + size) {
        bytes.reserve(std::max(2 * bytes.capacity(), at + kHead + size));
    }
    bytes.resize(at + kHead + size);
    const auto length = static_cast<uint32_t>(size);
    std::memcpy(&bytes[at], &length, 4);
    filed.push_back(Filed{0, static_cast<uint32_t>(at), 0});
    return &bytes[at + kHead];
}

void BlocklistImport::EndLine(bool fromList, bool lastOfName) {
    Filed& line = filed.back();
    uint32_t length;
    std::memcpy(&length, bytes.data() + line.offset, 4);
    line.hash = std::max<uint64_t>(HashLine(bytes.data() + line.offset + kHead, length), 1);
    line.kind = fromList ? kListed : (kMade | (lastOfName ? kLastOfName : 0));
}

bool BlocklistImport::SameLine(uint32_t a, uint32_t b) const {
    uint32_t lengthA;
    uint32_t lengthB;
    std::memcpy(&lengthA, bytes.data() + a, 4);
    std::memcpy(&lengthB, bytes.data() + b, 4);
    return lengthA == lengthB &&
           std::memcmp(bytes.data() + a + kHead, bytes.data() + b + kHead, lengthA) == 0;
}

void BlocklistImport::Settle() {
    if (settled == filed.size()) {
        return;
    }
    settled = filed.size();
    // Buckets of some 4,000 lines: each one's table stays in the cache.
    unsigned bits = 0;
    while (bits < 16 && (filed.size() >> (bits + 12)) != 0) {
        ++bits;
    }
    const size_t buckets = size_t{1} << bits;
    auto bucketOf = [bits](uint64_t hash) {
        return bits == 0 ? size_t{0} : static_cast<size_t>(hash >> (64 - bits));
    };
    std::vector<uint32_t> starts(buckets + 1, 0);
    for (const Filed& line : filed) {
        ++starts[bucketOf(line.hash) + 1];
    }
    for (size_t b = 0; b < buckets; ++b) {
        starts[b + 1] += starts[b];
    }
    // Each bucket holds its lines' hashes and indexes in the order they came.
    struct Entry {
        uint64_t hash;
        uint32_t index;
    };
    std::vector<Entry> order(filed.size());
    {
        std::vector<uint32_t> next(starts.begin(), starts.end() - 1);
        for (size_t i = 0; i < filed.size(); ++i) {
            order[next[bucketOf(filed[i].hash)]++] = Entry{filed[i].hash, static_cast<uint32_t>(i)};
        }
    }
    std::vector<uint8_t> isNew(filed.size(), 0);
    std::vector<Entry> table;  // a hash of 0 marks a free slot: no line has it (EndLine)
    for (size_t b = 0; b < buckets; ++b) {
        const size_t count = starts[b + 1] - starts[b];
        size_t capacity = 16;
        while (capacity < 2 * count) {
            capacity *= 2;
        }
        table.assign(capacity, Entry{0, 0});
        const size_t mask = capacity - 1;
        for (size_t k = starts[b]; k < starts[b + 1]; ++k) {
            const Entry& line = order[k];
            size_t i = static_cast<size_t>(line.hash) & mask;
            bool found = false;
            for (; table[i].hash != 0; i = (i + 1) & mask) {
                if (table[i].hash == line.hash &&
                    SameLine(filed[table[i].index].offset, filed[line.index].offset)) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                table[i] = line;
                isNew[line.index] = 1;
            }
        }
    }
    // The counts, name by name in the order of the source.
    counts.added = 0;
    counts.alreadyListed = 0;
    newOffsets.clear();
    bool nameAdded = false;
    for (size_t i = listedLines; i < filed.size(); ++i) {
        const Filed& line = filed[i];
        if (isNew[i]) {
            newOffsets.push_back(line.offset);
            ++counts.added;
            nameAdded = true;
        }
        if (line.kind & kLastOfName) {
            if (!nameAdded) {
                ++counts.alreadyListed;
            }
            nameAdded = false;
        }
    }
    counts.alreadyListed += siteFormsListed;
}

void BlocklistImport::ExpectSource(uint64_t size) {
    // A blocklist line is rarely shorter than 24 bytes. Past a few hundred megabytes the
    // block grows as it goes: no address space is taken for a size that may be wrong.
    const size_t kLargest = size_t{256} << 20;
    const size_t expected = size > kLargest ? kLargest : static_cast<size_t>(size);
    const size_t lines = expected / 24;
    bytes.reserve(bytes.size() + expected + lines * kHead);
    filed.reserve(filed.size() + lines);
}

ImportedLines BlocklistImport::TakeNewLines() {
    Settle();
    ImportedLines lines;
    lines.bytes = std::move(bytes);
    lines.offsets = std::move(newOffsets);
    bytes.clear();
    newOffsets.clear();
    std::vector<Filed>().swap(filed);
    settled = 0;
    return lines;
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

BlocklistImport::BlocklistImport(const LineStore& list, const std::vector<std::string>& hiddenLines,
                                 bool wholeSite, std::string ownName)
    : wholeSite(wholeSite), ownName(std::move(ownName)) {
    const size_t count = list.Count();
    size_t size = 0;
    for (size_t i = 0; i < count; ++i) {
        size += kHead + list.Line(i).size();
    }
    for (const std::string& line : hiddenLines) {
        size += kHead + line.size();
    }
    bytes.reserve(size + size / 4);
    filed.reserve(count + hiddenLines.size());
    for (size_t i = 0; i < count; ++i) {
        Remember(list.Line(i));
    }
    for (const std::string& line : hiddenLines) {
        Remember(line);
    }
    listedLines = filed.size();
}

void BlocklistImport::Remember(std::string_view line) {
    if (IsCommentOrEmpty(line)) {
        return;
    }
    // The normal form, as Add compares: whatever blanks separate the fields, in any case. The
    // lines of a loaded list are in it already, and are only lowered.
    std::string formatted;
    if (!InNormalForm(line)) {
        formatted = FormatHostsLine(line);
        line = formatted;
    }
    char* out = StartLine(line.size());
    if (out == nullptr) {
        return;
    }
    for (char c : line) {
        *out++ = ToLowerAscii(c);
    }
    EndLine(true, true);
}

void BlocklistImport::Name(std::string_view name) {
    // Most names of a blocklist are bare ASCII names: checked in place, without the cutting
    // and conversion a URL or an international name needs.
    std::string_view host;
    std::optional<std::string> checked;
    switch (CheckPlainName(name, host)) {
        case PlainName::Valid:
            break;
        case PlainName::Invalid:
            ++counts.notHostNames;
            return;
        case PlainName::No:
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
    if (!wholeSite) {
        char* out = StartLine(kImportAddress.size() + 1 + host.size());
        if (out == nullptr) {
            ++counts.notHostNames;  // the list cannot hold more
            return;
        }
        std::memcpy(out, kImportAddress.data(), kImportAddress.size());
        out += kImportAddress.size();
        *out++ = ' ';
        for (char c : host) {
            *out++ = ToLowerAscii(c);
        }
        EndLine(false, true);
        return;
    }
    lowered.clear();
    for (char c : host) {
        lowered += ToLowerAscii(c);
    }
    const std::vector<std::string> forms = SiteForms(lowered);
    if (forms.empty()) {
        ++siteFormsListed;
        return;
    }
    size_t size = 0;
    for (const std::string& form : forms) {
        size += kHead + kImportAddress.size() + 1 + form.size();
    }
    if (full || bytes.size() + size > UINT32_MAX) {
        full = true;
        ++counts.notHostNames;  // the list cannot hold more
        return;
    }
    for (size_t i = 0; i < forms.size(); ++i) {
        char* out = StartLine(kImportAddress.size() + 1 + forms[i].size());
        std::memcpy(out, kImportAddress.data(), kImportAddress.size());
        out += kImportAddress.size();
        *out++ = ' ';
        std::memcpy(out, forms[i].data(), forms[i].size());
        EndLine(false, i + 1 == forms.size());
    }
}

}  // namespace qv
