/*
 * Reads and writes named values in a sectioned settings file through an injected set of profile
 * functions. On top of those it adds growing buffers, copying of whole characters only, boolean
 * parsing and integer formatting. Values and the list of section names are read by retrying with a
 * doubled buffer until the result fits or the size cap is reached. PinFile records which file is
 * at the path. Each WriteString then first checks that the same file, or still no regular file, is
 * there, and pins again after a successful write, so a different file put there in between is
 * refused.
 */
#include "settings/CProfileFile.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/Text.h"

namespace qv {
// A null path empties a path that is set and leaves an unset one unset; FileName gives an empty
// name in both cases.
void CProfileFile::SetPath(const char* newPath) {
    if (newPath != nullptr) {
        path = std::string(newPath);
    } else if (path) {
        path->clear();
    }
}

void CProfileFile::PinFile(FileSystem& files) {
    pinFiles = &files;
    Repin();
}

void CProfileFile::Repin() {
    pinnedLookup = pinFiles->Identify(FileName(), pinned);
    // A link, FIFO or device is no settings file: the first write replaces it as if nothing
    // were there.
    if (pinnedLookup == FileSystem::Lookup::Found && !pinned.regular) {
        pinnedLookup = FileSystem::Lookup::Missing;
    }
}

bool CProfileFile::StillPinned() {
    if (pinFiles == nullptr) {
        return true;
    }
    FileIdentity now;
    FileSystem::Lookup found = pinFiles->Identify(FileName(), now);
    switch (pinnedLookup) {
        case FileSystem::Lookup::Found:
            // The same file, edited or not: only another file in its place is refused.
            return found == FileSystem::Lookup::Found && now.regular &&
                   now.device == pinned.device && now.inode == pinned.inode;
        case FileSystem::Lookup::Missing:
            return found == FileSystem::Lookup::Missing ||
                   (found == FileSystem::Lookup::Found && !now.regular);
        // A pin whose lookup failed refuses every write until PinFile is called again, since
        // pinning again otherwise follows only a successful write.
        case FileSystem::Lookup::Failed:
            break;
    }
    return false;
}

const std::string& CProfileFile::FileName() const {
    static const std::string none;
    return path ? *path : none;
}

void CProfileFile::ReadRaw(const char* section, const char* key, const char* fallback,
                           RawText& raw) {
    if (section == nullptr || key == nullptr) {
        raw.text = fallback != nullptr ? fallback : "";
        return;
    }
    // Try again with twice the room until the value fits with room to spare: the functions
    // cannot tell the size they need, and a value may be megabytes long. Most values fit
    // the first buffer, on the stack.
    char* buffer = raw.first;
    for (unsigned size = kFirstBufferSize;; size *= 2) {
        if (size > kFirstBufferSize) {
            // The grown buffer is held in raw so raw.text stays valid after ReadRaw returns; each
            // round frees the previous one.
            raw.grown = std::make_unique_for_overwrite<char[]>(size + 1);
            buffer = raw.grown.get();
        }
        unsigned n =
            functions.GetString(section, key, fallback ? fallback : "", buffer, size, FileName());
        // The count is clamped to size, so a count at or above the buffer size still puts the
        // terminator at index size.
        buffer[n < size ? n : size] = '\0';
        // n + 1 < size means a spare byte was left, so the value was not cut. A value of exactly
        // size - 1 bytes costs one more round at double the size, and at kLastBufferSize a value
        // that may have been cut is kept.
        if (n + 1 < size || size >= kLastBufferSize) {
            raw.text = buffer;
            return;
        }
    }
}

std::string CProfileFile::GetString(const char* section, const char* key, const char* fallback) {
    RawText raw;
    ReadRaw(section, key, fallback, raw);
    return std::string(raw.text);
}

size_t CProfileFile::GetStringToBuffer(const char* section, const char* key, char* out,
                                       size_t outLength, const char* fallback) {
    if (out != nullptr) {
        out[0] = '\0';
    }
    RawText raw;
    ReadRaw(section, key, fallback, raw);
    const char* s = raw.text;
    size_t len = std::strlen(s);
    if (out != nullptr) {
        // Copy whole characters only: a two-byte character is never cut in half.
        size_t copied = 0;
        // With text "a", a two-byte character, then "b" and outLength 2: copied becomes 1, then
        // the two-byte character would end at 3, so the loop stops and only "a" is copied. The
        // last byte is zero-filled, and len (4) is returned as 2.
        while (copied < len && copied < outLength) {
            size_t width = (IsLeadByte(s[copied]) && copied + 1 < len) ? 2 : 1;
            if (copied + width > outLength) {
                break;
            }
            copied += width;
        }
        std::memcpy(out, s, copied);
        if (copied < outLength) {
            std::memset(out + copied, 0, outLength - copied);
        }
        if (len >= outLength) {
            len = outLength;
        }
    }
    return len;
}

int CProfileFile::GetBool(const char* section, const char* key, int fallback) {
    char buffer[65] = {};
    // Only 64 of the 65 bytes are offered, so the last byte stays zero even when the copy fills
    // all 64.
    GetStringToBuffer(section, key, buffer, 64, nullptr);
    return ParseBool(buffer, fallback);
}

int CProfileFile::ParseBool(const char* text, int fallback) {
    // Only null or empty text gives the fallback: "" gives fallback, "Yes" gives 1, "2x" gives 1,
    // "-0" gives 0, and "no" or "false" give 0 because no digits are read.
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    if (EqualsNoCase(text, "true") || EqualsNoCase(text, "yes")) {
        return 1;
    }
    // A signed decimal number, as atoi reads it, saturating at the 32-bit limits.
    const char* p = text;
    while (IsBlank(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Holding the value at INT_MAX + 1 keeps a long run of digits from overflowing.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
        ++p;
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        value = INT_MAX;
    }
    return value != 0 ? 1 : 0;
}

int CProfileFile::WriteInt(const char* section, const char* key, int32_t value, int base) {
    char buffer[65] = {};
    FormatInteger(value, buffer, base);
    return WriteString(section, key, buffer);
}

void CProfileFile::FormatInteger(int32_t value, char* buffer, int base) {
    // Bases 8 and 16 print the 32 bits as unsigned, so -1 becomes "37777777777" or "FFFFFFFF"; any
    // base other than 2, 8 or 16 writes signed decimal.
    switch (base) {
        case 2:
            FormatBinary(static_cast<uint32_t>(value), buffer, 64);
            break;
        case 8:
            std::snprintf(buffer, 65, "%o", static_cast<unsigned>(static_cast<uint32_t>(value)));
            break;
        case 16:
            std::snprintf(buffer, 65, "%X", static_cast<unsigned>(static_cast<uint32_t>(value)));
            break;
        default:
            std::snprintf(buffer, 65, "%d", static_cast<int>(value));
            break;
    }
}

void CProfileFile::FormatBinary(uint32_t value, char* buffer, unsigned maxDigits) {
    if (maxDigits == 0) {
        return;
    }
    // The digits come out lowest first and are then reversed in place: 6 gives "011", then "110".
    // Zero gives "0", since the loop runs at least once.
    unsigned n = 0;
    do {
        buffer[n++] = (value & 1u) ? '1' : '0';
        value >>= 1;
    } while (value != 0 && n < maxDigits);
    buffer[n] = '\0';
    for (unsigned i = 0, j = n - 1; i < j; ++i, --j) {
        char t = buffer[i];
        buffer[i] = buffer[j];
        buffer[j] = t;
    }
}

int CProfileFile::WriteBool(const char* section, const char* key, int flag) {
    return WriteInt(section, key, flag != 0 ? 1 : 0, 10);
}

int CProfileFile::WriteString(const char* section, const char* key, const char* value) {
    if (section == nullptr || key == nullptr) {
        return 0;
    }
    if (!StillPinned()) {
        return 0;
    }
    int written = functions.WriteString(section, key, value != nullptr ? value : "", FileName());
    if (written != 0 && pinFiles != nullptr) {
        // Our own write makes the file that later writes must find; one that cannot be told
        // apart from another's refuses them.
        Repin();
        if (pinnedLookup != FileSystem::Lookup::Found) {
            pinnedLookup = FileSystem::Lookup::Failed;
        }
    }
    return written;
}

unsigned CProfileFile::GetSectionNames(char* buffer, unsigned size) {
    if (buffer != nullptr) {
        return functions.GetSectionNames(buffer, size, FileName());
    }
    // With no buffer, this returns the length of the whole list plus its two terminating zeros.
    unsigned length = 0;
    ReadSectionNames(length);
    return length + 2;
}

CProfileFile::NameList CProfileFile::GetSectionNameList() {
    unsigned length = 0;
    return ReadSectionNames(length);
}

CProfileFile::NameList CProfileFile::ReadSectionNames(unsigned& length) {
    // As for values: twice the room at each try, until the list fits with room to spare.
    for (unsigned size = kFirstBufferSize;; size *= 2) {
        // The two bytes beyond size hold the closing pair of zeros even when the list was cut at
        // size.
        auto list = std::make_unique_for_overwrite<char[]>(size + 2);
        unsigned n = functions.GetSectionNames(list.get(), size, FileName());
        if (n + 2 < size || size >= kLastBufferSize) {
            // A list cut at the last size still ends: its last name, then the list.
            length = n < size ? n : size;
            list[length] = '\0';
            list[length + 1] = '\0';
            return list;
        }
    }
}

int CProfileFile::ForEachListEntry(const char* list, ListVisitor visitor, void* context) {
    if (list == nullptr || visitor == nullptr) {
        return 0;
    }
    // The list is a run of zero-terminated names ended by an empty one; a visitor returning 0
    // stops the walk and makes the result 0.
    for (const char* entry = list; *entry != '\0'; entry += std::strlen(entry) + 1) {
        if (visitor(entry, context) == 0) {
            return 0;
        }
    }
    return 1;
}

int CProfileFile::SectionExists(const char* name) {
    if (name == nullptr) {
        return 0;
    }
    auto list = GetSectionNameList();
    // differs returns 0 on a match that ignores case, so a walk that stops early means the section
    // exists and a full walk means it does not.
    auto differs = [](const char* entry, void* context) -> int {
        return EqualsNoCase(entry, static_cast<const char*>(context)) ? 0 : 1;
    };
    return ForEachListEntry(list.get(), differs, const_cast<char*>(name)) == 0 ? 1 : 0;
}

}  // namespace qv
