/*
 * Writes and reads a save record: a version line, then time, file identity, digest and line count
 * lines, then the lines escaped one per line, then an "end" line with a digest of every byte
 * before it. SaveRecordWriter builds the text in pieces of about 64 KiB and hands each to a sink
 * while feeding the same bytes to a running digest; SaveRecordFile::Write scrambles each piece and
 * writes it to a new file. Reading goes the other way. LoadRecord finds the plain leftover or the
 * scrambled record, reads it up to a limit and unscrambles it. RecordParser then checks the
 * header, the end digest and the count, and unescapes the lines in place into one block. A record
 * that fails any check is reported Damaged, never partly read.
 */
#include "domain/SaveRecord.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

#include "domain/FileScrambler.h"
#include "platform/ContentDigest.h"
#include "platform/NewFile.h"

namespace qv {
namespace {

constexpr char kHex[] = "0123456789abcdef";
// How much the writer gathers before handing it on.
constexpr size_t kPiece = size_t{1} << 16;

// Always 16 lower-case digits, most significant first; for example 0x1F gives "000000000000001f".
// HexNumber accepts only this form, which keeps the end line at a fixed 21 bytes.
std::string Hex(uint64_t value) {
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i) {
        out[static_cast<size_t>(i)] = kHex[value & 0xF];
        value >>= 4;
    }
    return out;
}

// Must give the same value as the writer's running digest, which was fed every byte before "end"
// in the same order.
uint64_t DigestOf(std::string_view bytes) {
    ContentDigest digest;
    digest.Add(bytes.data(), bytes.size());
    return digest.Value();
}

// Backslash, LF and CR become two-character escapes, so a line never splits or ends early in the
// record; "a\b" is written as "a\\b". The first pass lets the usual line with none of them be
// appended whole.
void AppendEscaped(std::string& out, std::string_view line) {
    bool plain = true;
    for (char c : line) {
        plain &= c != '\\' && c != '\n' && c != '\r';
    }
    if (plain) {
        out += line;
        return;
    }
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
        // A trailing fragment with no LF is not returned, so a cut record fails at the line it was
        // cut in.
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
        // At least one byte must follow the space, so an empty field is refused, as is a wrong or
        // missing keyword.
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
    // `last` must agree with whether a space is left: a field with one number too many or too few
    // fails at that number.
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
    // Refuses an empty word, leading zeros and "-0", none of which the writer produces; "07" and
    // "-0" fail while "0" and "-7" pass for a signed type.
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0') ||
        (word.front() == '-' && digits == "0")) {
        return false;
    }
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    // The digits were checked first; from_chars still fails with result_out_of_range when the
    // value does not fit T.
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

// Ranges only: day 31 passes for every month.
bool ValidTime(const LocalTime& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= 31 && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59;
}

}  // namespace

// The views point into this object's block, one per span, in line order.
std::vector<std::string_view> RecordedLines::Views() const {
    std::vector<std::string_view> views;
    views.reserve(spans.size());
    for (size_t i = 0; i < spans.size(); ++i) {
        views.push_back((*this)[i]);
    }
    return views;
}

// The header goes into `pending` at once, but nothing reaches the sink until the first Flush.
// `count` is written as announced, and Finish compares it with the lines actually given.
SaveRecordWriter::SaveRecordWriter(Sink sink, const SaveRecordHeader& header, size_t count)
    : sink(std::move(sink)), expected(count) {
    pending.reserve(kPiece + 4096);
    pending += kSaveRecordVersionLine;
    pending += '\n';
    const LocalTime& t = header.time;
    pending += "time " + std::to_string(t.year) + " " + std::to_string(t.month) + " " +
               std::to_string(t.day) + " " + std::to_string(t.hour) + " " +
               std::to_string(t.minute) + "\n";
    const FileIdentity& id = header.identity;
    pending += "identity " + std::to_string(id.device) + " " + std::to_string(id.inode) + " " +
               std::to_string(id.size) + " " + std::to_string(id.modifiedSeconds) + " " +
               std::to_string(id.modifiedNanoseconds) + " " + (id.regular ? "1" : "0") + "\n";
    pending += "digest " + Hex(header.digest) + "\n";
    pending += "lines " + std::to_string(count) + "\n";
}

// The digest takes every piece, even after a failed write; once the sink has failed it is not
// called again.
void SaveRecordWriter::Flush() {
    digest.Add(pending.data(), pending.size());
    if (!failed && !sink(pending)) {
        failed = true;
    }
    pending.clear();
}

void SaveRecordWriter::Line(std::string_view line) {
    ++written;
    AppendEscaped(pending, line);
    pending += '\n';
    // Pieces are handed on once they reach 64 KiB; the extra 4096 reserved lets a typical last
    // line fit without a reallocation.
    if (pending.size() >= kPiece) {
        Flush();
    }
}

// False when any sink call failed or the number of Line calls differs from the count in the
// header. In the second case the end line is still written, so the record is complete but does not
// match its count.
bool SaveRecordWriter::Finish() {
    Flush();
    const std::string end = "end " + Hex(digest.Value()) + "\n";
    if (!failed && !sink(end)) {
        failed = true;
    }
    return !failed && written == expected;
}

// Reserves 256 bytes for the header, each line plus its LF, and a 1/64 margin for escapes. The
// sink never fails, so the result of Finish is not needed.
std::string FormatSaveRecord(const SaveRecord& record) {
    std::string out;
    size_t size = 256;
    for (const std::string& line : record.lines) {
        size += line.size() + 1;
    }
    out.reserve(size + size / 64);
    SaveRecordWriter writer(
        [&out](std::string_view bytes) {
            out += bytes;
            return true;
        },
        record, record.lines.size());
    for (const std::string& line : record.lines) {
        writer.Line(line);
    }
    writer.Finish();
    return out;
}

// The one reader of the record's format: the header line by line, then the lines, unescaped
// in place, then the end.
struct RecordParser {
    struct Header {
        SaveRecordHeader header;
        size_t count = 0;
        // Byte offset of the first recorded line, just past the "lines" line.
        size_t linesAt = 0;
    };

    // `whole`: the bytes are the whole record, so the count must fit in what follows.
    static std::optional<Header> ParseHeader(std::string_view bytes, bool whole) {
        Reader reader(bytes);
        Header out;
        std::optional<std::string_view> version = reader.Line();
        if (!version || *version != kSaveRecordVersionLine) {
            return std::nullopt;
        }
        std::optional<std::string_view> time = reader.Field("time");
        LocalTime& t = out.header.time;
        if (!time || !Number(*time, t.year, false) || !Number(*time, t.month, false) ||
            !Number(*time, t.day, false) || !Number(*time, t.hour, false) ||
            !Number(*time, t.minute, true) || !ValidTime(t)) {
            return std::nullopt;
        }
        std::optional<std::string_view> id = reader.Field("identity");
        FileIdentity& identity = out.header.identity;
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
        out.header.digest = *digestValue;
        std::optional<std::string_view> count = reader.Field("lines");
        // Every line takes at least its LF: a count beyond what is left is damage, and is
        // never used to reserve memory.
        if (!count || !Number(*count, out.count, true) || (whole && out.count > reader.Left())) {
            return std::nullopt;
        }
        out.linesAt = reader.Offset();
        return out;
    }

    // Takes the bytes by value and reuses the same buffer as the lines' block, so the lines cost
    // no second copy.
    static std::optional<RecordContent> Parse(std::string bytes) {
        std::optional<Header> header = ParseHeader(bytes, true);
        // The end line: "end ", 16 hex digits, LF; the fingerprint of every byte before it.
        constexpr size_t kEndSize = 21;
        // Spans hold 32-bit offsets and lengths, so a record past the uint32 range is refused
        // before any span is made.
        if (!header || bytes.size() < header->linesAt + kEndSize ||
            bytes.size() > std::numeric_limits<uint32_t>::max()) {
            return std::nullopt;
        }
        const size_t endAt = bytes.size() - kEndSize;
        std::string_view all(bytes);
        std::optional<uint64_t> end = HexNumber(all.substr(endAt + 4, 16));
        // The digest covers everything before the end line, header included, so any changed byte
        // fails here, before any line is unescaped.
        if (all.substr(endAt, 4) != "end " || all.back() != '\n' || !end ||
            *end != DigestOf(all.substr(0, endAt))) {
            return std::nullopt;
        }
        RecordContent content;
        content.header = header->header;
        RecordedLines& lines = content.lines;
        lines.spans.reserve(header->count);
        char* data = bytes.data();
        size_t at = header->linesAt;
        // Unescaping only shrinks a line ("a\\nb", four bytes, becomes "a", LF, "b"), so writing
        // at `to` never overtakes reading at `at`.
        size_t to = at;  // where the next unescaped line goes: never after `at`
        for (size_t i = 0; i < header->count; ++i) {
            // The search stops at the end line, so a count larger than the real number of lines
            // fails instead of reading into "end".
            const void* lf = at < endAt ? std::memchr(data + at, '\n', endAt - at) : nullptr;
            if (lf == nullptr) {
                return std::nullopt;
            }
            const size_t lineEnd = static_cast<size_t>(static_cast<const char*>(lf) - data);
            const size_t start = to;
            // Fast path: no backslash means nothing to unescape, and the line is only moved down
            // when earlier escapes have shrunk the block.
            if (std::memchr(data + at, '\\', lineEnd - at) == nullptr) {
                if (std::memchr(data + at, '\r', lineEnd - at) != nullptr) {
                    return std::nullopt;  // written escaped: a bare CR is damage
                }
                if (to != at) {
                    std::memmove(data + to, data + at, lineEnd - at);
                }
                to += lineEnd - at;
            } else {
                for (size_t j = at; j < lineEnd; ++j) {
                    char c = data[j];
                    if (c == '\r') {
                        return std::nullopt;
                    }
                    if (c == '\\') {
                        // A backslash as the line's last byte has nothing to escape.
                        if (++j == lineEnd) {
                            return std::nullopt;
                        }
                        switch (data[j]) {
                            case '\\':
                                c = '\\';
                                break;
                            case 'n':
                                c = '\n';
                                break;
                            case 'r':
                                c = '\r';
                                break;
                            default:
                                return std::nullopt;
                        }
                    }
                    data[to++] = c;
                }
            }
            lines.spans.push_back(
                {static_cast<uint32_t>(start), static_cast<uint32_t>(to - start)});
            at = lineEnd + 1;
        }
        // Bytes between the last counted line and the end line mean the count and the lines
        // disagree.
        if (at != endAt) {
            return std::nullopt;
        }
        // Cuts off what is left beyond the unescaped lines: the old escaped bytes and the end
        // line.
        bytes.resize(to);
        lines.block = std::move(bytes);
        return content;
    }
};

std::optional<RecordContent> ParseSaveRecordContent(std::string bytes) {
    return RecordParser::Parse(std::move(bytes));
}

// Copies each line into a string of its own, for callers that want owned lines rather than views
// into one block.
std::optional<SaveRecord> ParseSaveRecord(std::string_view bytes) {
    std::optional<RecordContent> content = RecordParser::Parse(std::string(bytes));
    if (!content) {
        return std::nullopt;
    }
    SaveRecord record;
    // Fills the SaveRecordHeader base of the record from the parsed header.
    static_cast<SaveRecordHeader&>(record) = content->header;
    record.lines.reserve(content->lines.size());
    for (size_t i = 0; i < content->lines.size(); ++i) {
        record.lines.emplace_back(content->lines[i]);
    }
    return record;
}

std::optional<SaveRecordHeader> ParseSaveRecordHeader(std::string_view start) {
    std::optional<RecordParser::Header> header = RecordParser::ParseHeader(start, false);
    if (!header) {
        return std::nullopt;
    }
    return header->header;
}

namespace {

// Where the record is: the plain leftover of an older version when there is one (it is the
// newer), else the scrambled record.
struct Found {
    SaveRecordFile::Reading outcome = SaveRecordFile::Reading::Read;
    std::string path;
    bool scrambled = true;
    FileIdentity identity;
    FileFailure failure;
};

// The leftover is tried first, so when both files exist the plain one is read. A missing file
// moves on to the next; a failed lookup stops at once with Damaged.
Found FindRecord(FileSystem& files, const std::string& path, const std::string& leftover) {
    Found found;
    for (const std::string* candidate : {&leftover, &path}) {
        switch (files.Identify(*candidate, found.identity)) {
            case FileSystem::Lookup::Missing:
                continue;
            case FileSystem::Lookup::Failed:
                found.outcome = SaveRecordFile::Reading::Damaged;
                found.failure = FailedCall("stat", *candidate);
                return found;
            case FileSystem::Lookup::Found:
                break;
        }
        found.path = *candidate;
        found.scrambled = candidate == &path;
        // A file that is not regular or is larger than kMaxSize is Damaged before it is opened.
        if (!found.identity.regular || found.identity.size > SaveRecordFile::kMaxSize) {
            found.outcome = SaveRecordFile::Reading::Damaged;
            found.failure = FileFailure{"open", *candidate, {}};
        }
        return found;
    }
    // Reached only when both files are missing.
    found.outcome = SaveRecordFile::Reading::Missing;
    return found;
}

// Up to `limit` bytes from the start of the record found, unscrambled.
bool ReadRecordBytes(FileSystem& files, const Found& found, size_t limit, std::string& bytes,
                     FileFailure& failure) {
    auto in = files.Open(found.path, {OpenMode::ReadExisting, false, false, true});
    if (!in) {
        failure = FailedCall("open", found.path);
        return false;
    }
    bytes.clear();
    // Reserves no more than the file's size at lookup, however high the limit.
    bytes.reserve(std::min(limit, static_cast<size_t>(found.identity.size)));
    std::string buffer(1 << 16, '\0');
    while (bytes.size() < limit) {
        long long n = in->Read(buffer.data(), std::min(buffer.size(), limit - bytes.size()));
        if (n < 0) {
            failure = FailedCall("read", found.path);
            return false;
        }
        if (n == 0) {
            break;
        }
        // The file may have grown since the lookup; bytes beyond kMaxSize are refused here rather
        // than read without bound.
        if (bytes.size() + static_cast<size_t>(n) > SaveRecordFile::kMaxSize) {
            failure = FileFailure{"read", found.path, {}};
            return false;
        }
        bytes.append(buffer.data(), static_cast<size_t>(n));
    }
    // Applies the same FileScrambler call the writer applied, turning the bytes back into record
    // text for the parser.
    if (found.scrambled) {
        FileScrambler::Scramble(bytes);
    }
    return true;
}

// Up to `limit` bytes of the record, unscrambled: Read, or why not.
SaveRecordFile::Reading LoadRecord(FileSystem& files, const std::string& path,
                                   const std::string& leftover, size_t limit, std::string& bytes,
                                   FileFailure& failure) {
    Found found = FindRecord(files, path, leftover);
    if (found.outcome != SaveRecordFile::Reading::Read) {
        failure = found.failure;
        return found.outcome;
    }
    return ReadRecordBytes(files, found, limit, bytes, failure) ? SaveRecordFile::Reading::Read
                                                                : SaveRecordFile::Reading::Damaged;
}

}  // namespace

SaveRecordFile::ReadResult SaveRecordFile::Read() {
    ReadResult result;
    std::string bytes;
    // The limit is one byte past kMaxSize, so a file that grew past the maximum is read far enough
    // for ReadRecordBytes to refuse it.
    result.outcome = LoadRecord(files, path, leftover, kMaxSize + 1, bytes, result.failure);
    if (result.outcome != Reading::Read) {
        return result;
    }
    std::optional<RecordContent> record = ParseSaveRecordContent(std::move(bytes));
    if (!record) {
        result.outcome = Reading::Damaged;
        return result;
    }
    result.record = std::move(*record);
    return result;
}

// Reads and checks only the first 1024 bytes: the lines and the end digest are not checked, so
// this is cheaper than Read but proves less.
SaveRecordFile::HeaderResult SaveRecordFile::ReadHeader() {
    HeaderResult result;
    // The five header lines are short: their numbers are at most 20 digits each.
    constexpr size_t kHeaderBytes = 1024;
    std::string bytes;
    result.outcome = LoadRecord(files, path, leftover, kHeaderBytes, bytes, result.failure);
    if (result.outcome != Reading::Read) {
        return result;
    }
    std::optional<SaveRecordHeader> header = ParseSaveRecordHeader(bytes);
    if (!header) {
        result.outcome = Reading::Damaged;
        return result;
    }
    result.header = *header;
    return result;
}

// Calls `lines` twice, once to count and once to write, so the source must give the same lines
// both times; otherwise Finish returns false and the new file is reported as not written.
bool SaveRecordFile::Write(const SaveRecordHeader& header, const LineSource& lines) {
    size_t count = 0;
    lines([&count](std::string_view) { ++count; });
    std::string scrambled;
    const bool written = WriteNewFile(files, path, [&](File& out) {
        SaveRecordWriter writer(
            [&out, &scrambled](std::string_view bytes) {
                // One buffer is reused for every piece, so the text handed to the sink is left
                // unchanged.
                scrambled.assign(bytes);
                FileScrambler::Scramble(scrambled);
                return out.Write(scrambled.data(), scrambled.size());
            },
            header, count);
        lines([&writer](std::string_view line) { writer.Line(line); });
        return writer.Finish();
    });
    // A plain record left by an older version would be read before this one.
    return written && (files.Remove(leftover) || !files.Exists(leftover));
}

bool SaveRecordFile::Write(const SaveRecord& record) {
    return Write(record, [&record](const std::function<void(std::string_view)>& line) {
        for (const std::string& each : record.lines) {
            line(each);
        }
    });
}

// Removal of the scrambled record is tried even when the leftover could not be removed; the result
// is true only when neither file is left.
bool SaveRecordFile::Remove() {
    const bool plain = files.Remove(leftover) || !files.Exists(leftover);
    return (files.Remove(path) || !files.Exists(path)) && plain;
}

}  // namespace qv
