#include "domain/SaveRecord.h"

#include <charconv>
#include <limits>

#include "platform/ContentDigest.h"
#include "platform/NewFile.h"

namespace qv {
namespace {

constexpr char kHex[] = "0123456789abcdef";

std::string Hex(uint64_t value) {
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i) {
        out[static_cast<size_t>(i)] = kHex[value & 0xF];
        value >>= 4;
    }
    return out;
}

uint64_t DigestOf(std::string_view bytes) {
    ContentDigest digest;
    digest.Add(bytes.data(), bytes.size());
    return digest.Value();
}

void AppendEscaped(std::string& out, std::string_view line) {
    for (char c : line) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
}

// Reads the record line by line, refusing anything that is not exactly as written.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes(bytes) {}

    // The next line without its LF; none when no whole line is left.
    std::optional<std::string_view> Line() {
        size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view line = bytes.substr(at, end - at);
        at = end + 1;
        return line;
    }
    // The next line, which must be `keyword`, a space and the fields; the fields.
    std::optional<std::string_view> Field(std::string_view keyword) {
        std::optional<std::string_view> line = Line();
        if (!line || line->size() <= keyword.size() + 1 ||
            line->substr(0, keyword.size()) != keyword || (*line)[keyword.size()] != ' ') {
            return std::nullopt;
        }
        return line->substr(keyword.size() + 1);
    }
    size_t Offset() const { return at; }
    bool AtEnd() const { return at == bytes.size(); }
    size_t Left() const { return bytes.size() - at; }

private:
    std::string_view bytes;
    size_t at = 0;
};

// The next of the space-separated numbers of a field (`last`: the field's last), as written:
// no "+", no leading zeros, a "-" only for a signed type.
template <typename T>
bool Number(std::string_view& fields, T& value, bool last) {
    size_t end = fields.find(' ');
    if (last != (end == std::string_view::npos)) {
        return false;
    }
    std::string_view word = fields.substr(0, end);
    fields = last ? std::string_view{} : fields.substr(end + 1);
    std::string_view digits = word;
    if (!digits.empty() && digits.front() == '-') {
        if (!std::numeric_limits<T>::is_signed) {
            return false;
        }
        digits.remove_prefix(1);
    }
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0') ||
        (word.front() == '-' && digits == "0")) {
        return false;
    }
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    auto [ptr, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && ptr == word.data() + word.size();
}

std::optional<uint64_t> HexNumber(std::string_view text) {
    if (text.size() != 16) {
        return std::nullopt;
    }
    uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<uint64_t>(digit);
    }
    return value;
}

bool Unescape(std::string_view escaped, std::string& line) {
    line.clear();
    line.reserve(escaped.size());
    for (size_t i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        if (c == '\r') {
            return false;  // written escaped: a bare CR is damage
        }
        if (c != '\\') {
            line += c;
            continue;
        }
        if (++i == escaped.size()) {
            return false;
        }
        switch (escaped[i]) {
            case '\\':
                line += '\\';
                break;
            case 'n':
                line += '\n';
                break;
            case 'r':
                line += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

bool ValidTime(const LocalTime& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59;
}

}  // namespace

std::string FormatSaveRecord(const SaveRecord& record) {
    std::string out;
    size_t size = 256;
    for (const std::string& line : record.lines) {
        size += line.size() + 1;
    }
    out.reserve(size + size / 64);
    out += kSaveRecordVersionLine;
    out += '\n';
    const LocalTime& t = record.time;
    out += "time " + std::to_string(t.year) + " " + std::to_string(t.month) + " " +
           std::to_string(t.day) + " " + std::to_string(t.hour) + " " + std::to_string(t.minute) +
           "\n";
    const FileIdentity& id = record.identity;
    out += "identity " + std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
           std::to_string(id.size) + " " + std::to_string(id.modifiedSeconds) + " " +
           std::to_string(id.modifiedNanoseconds) + " " + (id.regular ? "1" : "0") + "\n";
    out += "digest " + Hex(record.digest) + "\n";
    out += "lines " + std::to_string(record.lines.size()) + "\n";
    for (const std::string& line : record.lines) {
        AppendEscaped(out, line);
        out += '\n';
    }
    out += "end " + Hex(DigestOf(out)) + "\n";
    return out;
}

std::optional<SaveRecord> ParseSaveRecord(std::string_view bytes) {
    Reader reader(bytes);
    SaveRecord record;
    std::optional<std::string_view> version = reader.Line();
    if (!version || *version != kSaveRecordVersionLine) {
        return std::nullopt;
    }
    std::optional<std::string_view> time = reader.Field("time");
    LocalTime& t = record.time;
    if (!time || !Number(*time, t.year, false) || !Number(*time, t.month, false) ||
        !Number(*time, t.day, false) || !Number(*time, t.hour, false) ||
        !Number(*time, t.minute, true) || !ValidTime(t)) {
        return std::nullopt;
    }
    std::optional<std::string_view> id = reader.Field("identity");
    FileIdentity& identity = record.identity;
    int regular = 0;
    if (!id || !Number(*id, identity.device, false) || !Number(*id, identity.inode, false) ||
        !Number(*id, identity.size, false) || !Number(*id, identity.modifiedSeconds, false) ||
        !Number(*id, identity.modifiedNanoseconds, false) || !Number(*id, regular, true) ||
        (regular != 0 && regular != 1)) {
        return std::nullopt;
    }
    identity.regular = regular == 1;
    std::optional<std::string_view> digest = reader.Field("digest");
    std::optional<uint64_t> digestValue = digest ? HexNumber(*digest) : std::nullopt;
    if (!digestValue) {
        return std::nullopt;
    }
    record.digest = *digestValue;
    std::optional<std::string_view> count = reader.Field("lines");
    size_t lines = 0;
    // Every line takes at least its LF: a count beyond what is left is damage, and is never
    // used to reserve memory.
    if (!count || !Number(*count, lines, true) || lines > reader.Left()) {
        return std::nullopt;
    }
    record.lines.reserve(lines);
    std::string line;
    for (size_t i = 0; i < lines; ++i) {
        std::optional<std::string_view> escaped = reader.Line();
        if (!escaped || !Unescape(*escaped, line)) {
            return std::nullopt;
        }
        record.lines.push_back(line);
    }
    const size_t checked = reader.Offset();
    std::optional<std::string_view> end = reader.Field("end");
    std::optional<uint64_t> endValue = end ? HexNumber(*end) : std::nullopt;
    if (!endValue || !reader.AtEnd() || *endValue != DigestOf(bytes.substr(0, checked))) {
        return std::nullopt;
    }
    return record;
}

SaveRecordFile::ReadResult SaveRecordFile::Read() {
    ReadResult result;
    FileIdentity found;
    switch (files.Identify(path, found)) {
        case FileSystem::Lookup::Missing:
            result.outcome = Reading::Missing;
            return result;
        case FileSystem::Lookup::Failed:
            return {Reading::Damaged, {}, FailedCall("stat", path)};
        case FileSystem::Lookup::Found:
            break;
    }
    if (!found.regular || found.size > kMaxSize) {
        return {Reading::Damaged, {}, FileFailure{"open", path, {}}};
    }
    auto in = files.Open(path, {OpenMode::ReadExisting, false, false, true});
    if (!in) {
        return {Reading::Damaged, {}, FailedCall("open", path)};
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(found.size));
    std::string buffer(1 << 16, '\0');
    for (;;) {
        long long n = in->Read(buffer.data(), buffer.size());
        if (n < 0) {
            return {Reading::Damaged, {}, FailedCall("read", path)};
        }
        if (n == 0) {
            break;
        }
        if (bytes.size() + static_cast<size_t>(n) > kMaxSize) {
            return {Reading::Damaged, {}, FileFailure{"read", path, {}}};
        }
        bytes.append(buffer.data(), static_cast<size_t>(n));
    }
    std::optional<SaveRecord> record = ParseSaveRecord(bytes);
    if (!record) {
        result.outcome = Reading::Damaged;
        return result;
    }
    result.record = std::move(*record);
    return result;
}

bool SaveRecordFile::Write(const SaveRecord& record) {
    const std::string bytes = FormatSaveRecord(record);
    return WriteNewFile(files, path,
                        [&bytes](File& out) { return out.Write(bytes.data(), bytes.size()); });
}

}  // namespace qv
