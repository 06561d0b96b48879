#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/BlocklistReader.h"
#include "domain/FileFailure.h"
#include "domain/LineStore.h"
#include "domain/PackedLines.h"
#include "platform/File.h"

namespace qv {

// The address an imported name is restricted to.
inline constexpr std::string_view kImportAddress = "0.0.0.0";

// What an import found. Every name the source gives lands in one count: it made new
// restrictions, or it was listed already (before the import, or earlier in the same source),
// or it is no host name (lines that hold no name count here too).
struct ImportCounts {
    size_t added = 0;          // new restrictions (lines); with whole sites, a name may add three
    size_t alreadyListed = 0;  // names that added nothing
    size_t notHostNames = 0;   // names and lines refused
};

// Takes the names a reader finds through the same checks as Add (a URL cut to its host, an
// international name in its ASCII form, the host-name rules, none of the computer's own
// names) and keeps the lines that are new: "0.0.0.0 name" in lower case, and with whole sites
// the other forms of the name's site. Lines already in the list, hidden lines of the hosts
// file and lines made earlier in the same import are not made again.
//
// Every line, listed or made, goes into one block of memory in normal form and lower case,
// with its hash beside it; which of them are new is settled once, when the counts or the
// lines are asked for: the hashes are sorted into buckets small enough for the cache, and
// each bucket is looked through in the order the lines came, so the first of equal lines
// wins. No look-up wanders over a table as large as the list.
class BlocklistImport : public BlocklistSink {
public:
    // `ownName` is the computer's host name (looked up once, not per name).
    BlocklistImport(const LineStore& list, const std::vector<std::string>& hiddenLines,
                    bool wholeSite, std::string ownName);

    void Name(std::string_view name) override;
    void NotAName() override { ++counts.notHostNames; }
    // Makes room ahead for a source of about `size` bytes.
    void ExpectSource(uint64_t size);

    // The counts so far (settling what is new first, when names came since the last time).
    const ImportCounts& Counts() {
        Settle();
        return counts;
    }
    // The new lines, in the order of the source. Taking them ends the import.
    PackedLines TakeNewLines();

    // Each line in the block stands behind its length, as in PackedLines.
    static constexpr size_t kHead = PackedLines::kHead;

private:
    // Room for a line of `size` bytes at the block's end (nullptr once the block is full),
    // then the line is filed: listed already, or made by the import.
    char* StartLine(size_t size);
    void EndLine(bool fromList, bool lastOfName);
    // Takes back the line started last, which turned out no line to file.
    void DropLine();
    void Remember(std::string_view line);
    // Settles which made lines are new and counts them.
    void Settle();
    bool SameLine(uint32_t a, uint32_t b) const;

    struct Filed {
        uint64_t hash;
        uint32_t offset;  // in the block
        uint32_t kind;    // kListed, or a made line (kMade, with kLastOfName on a name's last)
    };
    static constexpr uint32_t kListed = 0;
    static constexpr uint32_t kMade = 1;
    static constexpr uint32_t kLastOfName = 2;
    static constexpr uint32_t kStarted = 4;  // not ended yet: no hash
    static constexpr unsigned kFineBits = 12;
    static constexpr size_t kOneBucket = 4096;  // lines a bucket of Settle's is made for

    bool wholeSite;
    std::string ownName;
    LineBlock bytes;
    std::vector<Filed> filed;  // every line in the block, in the order it came
    // How many lines were filed in each of the finest buckets (Settle).
    std::vector<uint32_t> fineCounts;
    size_t listedLines = 0;      // the first lines filed: the list's and the hidden ones
    size_t settled = SIZE_MAX;   // lines filed when Settle last ran
    bool full = false;           // the block cannot grow: further names are refused
    std::string lowered;         // scratch for a name's forms
    size_t siteFormsListed = 0;  // names with whole sites whose site has no forms to add
    std::vector<uint32_t> newOffsets;
    ImportCounts counts;
};

// What an import read: the new lines and the counts, or, when the source could not be opened
// or read, the failed call with the system's reason.
struct ImportResult {
    bool read = false;
    FileFailure failure;
    ImportCounts counts;
    PackedLines newLines;
};

}  // namespace qv
