#include "domain/BlocklistImport.h"

#include <functional>
#include <optional>

#include "domain/HostNameInput.h"
#include "domain/HostsLine.h"
#include "domain/SiteForms.h"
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

void BlocklistImport::LineSet::Reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < 2 * count) {
        capacity *= 2;
    }
    if (capacity > slots.size()) {
        std::vector<Slot> old = std::move(slots);
        slots.assign(capacity, Slot{});
        used = 0;
        for (const Slot& slot : old) {
            if (slot.hash != 0) {
                size_t i = (slot.hash >> 1) & (slots.size() - 1);
                while (slots[i].hash != 0) {
                    i = (i + 1) & (slots.size() - 1);
                }
                slots[i] = slot;
                ++used;
            }
        }
    }
}

void BlocklistImport::LineSet::Grow() {
    Reserve(slots.empty() ? 8 : slots.size());
}

bool BlocklistImport::LineSet::Insert(std::string_view line) {
    if (2 * (used + 1) > slots.size()) {
        Grow();
    }
    // The low bit marks a used slot; the bits above it pick the slot.
    const uint64_t hash = std::hash<std::string_view>{}(line) | 1;
    const size_t mask = slots.size() - 1;
    size_t i = (hash >> 1) & mask;
    while (slots[i].hash != 0) {
        const Slot& slot = slots[i];
        if (slot.hash == hash && slot.length == line.size() &&
            std::string_view(bytes).substr(slot.offset, slot.length) == line) {
            return false;
        }
        i = (i + 1) & mask;
    }
    slots[i] = Slot{hash, static_cast<uint32_t>(line.size()), bytes.size()};
    bytes.append(line);
    ++used;
    return true;
}

BlocklistImport::BlocklistImport(const LineStore& list, const std::vector<std::string>& hiddenLines,
                                 bool wholeSite, std::string ownName)
    : wholeSite(wholeSite), ownName(std::move(ownName)) {
    listed.Reserve(list.Count() + hiddenLines.size());
    for (size_t i = 0; i < list.Count(); ++i) {
        Remember(list.Line(i));
    }
    for (const std::string& line : hiddenLines) {
        Remember(line);
    }
}

void BlocklistImport::Remember(std::string_view line) {
    if (IsCommentOrEmpty(line)) {
        return;
    }
    // The normal form, as Add compares: whatever blanks separate the fields, in any case.
    listed.Insert(FormatHostsLine(ToLowerAscii(line)));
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
    size_t before = counts.added;
    if (!wholeSite) {
        if (listed.Insert(lowered)) {
            newLines.push_back(lowered);
            ++counts.added;
        }
    } else {
        for (const std::string& form : SiteForms(std::string_view(lowered).substr(start))) {
            std::string line = std::string(kImportAddress) + " " + form;
            if (listed.Insert(line)) {
                newLines.push_back(std::move(line));
                ++counts.added;
            }
        }
    }
    if (counts.added == before) {
        ++counts.alreadyListed;
    }
}

ImportResult ImportBlocklistFile(FileSystem& files, const std::string& path, const LineStore& list,
                                 const std::vector<std::string>& hiddenLines, bool wholeSite) {
    ImportResult result;
    std::unique_ptr<File> source = files.Open(path, {OpenMode::ReadExisting});
    if (!source) {
        result.failure = FailedCall("open", path);
        return result;
    }
    BlocklistImport import(list, hiddenLines, wholeSite, MachineHostName());
    BlocklistReadResult read = ReadBlocklist(*source, path, import);
    if (!read.read) {
        result.failure = read.failure;
        return result;
    }
    result.read = true;
    result.counts = import.Counts();
    result.newLines = std::move(import.NewLines());
    return result;
}

}  // namespace qv
