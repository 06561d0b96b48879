#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/BlocklistReader.h"
#include "domain/FileFailure.h"
#include "domain/LineStore.h"
#include "domain/PackedLines.h"
#include "platform/File.h"

namespace qv {

// The address an imported name is restricted to, and the start of each line an import makes.
inline constexpr std::string_view kImportAddress = "0.0.0.0";
inline constexpr std::string_view kImportHead = "0.0.0.0 ";

// The lines an import made: each is kImportHead and a name, and the names are kept.
class ImportedLines {
public:
    size_t size() const { return names.size(); }
    bool empty() const { return names.empty(); }
    std::string_view Name(size_t index) const { return names[index]; }
    std::string Line(size_t index) const;
    // Appends a line for `name`; false once 4 GiB are kept.
    [[nodiscard]] bool Add(std::string_view name) { return names.Add(name); }

private:
    friend class BlocklistImport;
    PackedLines names;
};

// What an import found. Every name the source gives lands in one count: it made new
// restrictions, or it was listed already (before the import, or earlier in the same source),
// or it is no host name (lines that hold no name count here too).
struct ImportCounts {
    size_t added = 0;          // new restrictions (lines); with whole sites, a name may add three
    size_t alreadyListed = 0;  // names that added nothing
    size_t notHostNames = 0;   // names and lines refused
};

class BlocklistImport;

// A run of the import's lines in the order they came, filed by one thread: the lines of part
// of the list, or the names of part of the source. Two parts are filled at once on a machine
// with two cores; which lines are new is settled over all parts, in their order, at the end.
// Each part starts a cache line of its own, so two threads never write to one.
class alignas(64) ImportPart : public BlocklistSink {
public:
    void Name(std::string_view name) override;
    void NotAName() override { ++notHostNames; }
    // Makes room ahead for a source of about `size` bytes.
    void ExpectSource(uint64_t size);

private:
    friend class BlocklistImport;
    explicit ImportPart(const BlocklistImport& import);

    // A listed line (the list's, or a hidden line of the hosts file): `head` + `rest`, as the
    // list keeps it (LineStore::LineParts).
    void Remember(std::string_view head, std::string_view rest);
    // Files the name of a listed line of the import's address and one name; false, with
    // nothing filed, when `name` is no single word.
    bool RememberName(std::string_view name);
    // Room for a line of `size` bytes at the block's end (nullptr once the block is full),
    // then the line is filed: listed already, or made by the import.
    char* StartLine(size_t size);
    void EndLine(bool fromList, bool lastOfName);
    void EndLine(bool fromList, bool lastOfName, uint64_t hash);
    // Takes back the line started last, which turned out no line to file.
    void DropLine();
    bool Empty() const { return filed.empty() && notHostNames == 0 && siteFormsListed == 0; }

    // A line in the block: its hash, whose two low bits are taken for what is known of the
    // line, in 12 bytes (a million lines of a list and as many of a source are many bytes).
    struct Filed {
        uint32_t hashLow;
        uint32_t hashHigh;
        uint32_t offset;  // in the block
        uint64_t Hash() const { return (uint64_t{hashHigh} << 32) | (hashLow & ~kMarks); }
        bool Ended() const { return (hashLow & kEnded) != 0; }
        bool LastOfName() const { return (hashLow & kLastOfName) != 0; }
    };
    static constexpr uint32_t kEnded = 1;       // hashed (a line started and not ended has none)
    static constexpr uint32_t kLastOfName = 2;  // a made line, the last of its name's forms
    static constexpr uint32_t kMarks = kEnded | kLastOfName;
    static constexpr unsigned kFineBits = 12;

    const BlocklistImport& import;
    LineBlock bytes;
    std::vector<Filed> filed;  // every line in the block, in the order it came
    // How many lines were filed in each of the finest buckets of the settling (counted from
    // the first kOneBucket lines on: a small part is counted when it is settled).
    std::vector<uint32_t> fineCounts;
    size_t notHostNames = 0;
    size_t siteFormsListed = 0;  // names with whole sites whose site has no forms to add
    bool full = false;           // the block cannot grow: further names are refused
    std::string lowered;         // scratch for a name's forms
};

// Takes the names a reader finds through the same checks as Add (a URL cut to its host, an
// international name in its ASCII form, the host-name rules, none of the computer's own
// names) and keeps the lines that are new: "0.0.0.0 name" in lower case, and with whole sites
// the other forms of the name's site. Lines already in the list, hidden lines of the hosts
// file and lines made earlier in the same import are not made again.
//
// Only a listed line of the import's address and one name can be the same as a line the
// import makes, so the name is all that is kept of a line, listed or made: in a part's block
// of memory, in lower case, with its hash beside it. Which made lines are new is settled
// once, when the counts or the lines are asked for. Listed lines that no made line can equal
// are told by a filter of the made lines' hashes and set aside; the hashes of the rest are
// sorted into buckets small enough for the cache, and each bucket is looked through in the
// order the lines came, so the first of equal lines wins. No look-up wanders over a table as
// large as the list. From `twoThreadsFrom` lines on, two threads share the work: each files
// half the list, and sorts and looks through half the lines.
class BlocklistImport : public BlocklistSink {
public:
    // `ownName` is the computer's host name (looked up once, not per name).
    BlocklistImport(const LineStore& list, const std::vector<std::string>& hiddenLines,
                    bool wholeSite, std::string ownName, size_t twoThreadsFrom = kTwoThreadsFrom);

    // Names and lines that come through the import itself go to its last part.
    void Name(std::string_view name) override { parts.back()->Name(name); }
    void NotAName() override { parts.back()->NotAName(); }
    void ExpectSource(uint64_t size) { parts.back()->ExpectSource(size); }
    // Two parts after the others, for two threads to fill at once, in this order; what comes
    // through the import itself afterwards goes to a part after both.
    std::pair<ImportPart*, ImportPart*> AddTwoParts();

    // The counts so far (settling what is new first, when names came since the last time).
    const ImportCounts& Counts() {
        Settle();
        return counts;
    }
    // The new lines, in the order of the source. Taking them ends the import.
    ImportedLines TakeNewLines();

    // Each line in a block stands behind its length, as in PackedLines.
    static constexpr size_t kHead = PackedLines::kHead;
    static constexpr size_t kTwoThreadsFrom = size_t{1} << 16;

    // Lines a bucket of the settling is made for.
    static constexpr size_t kOneBucket = 4096;

private:
    friend class ImportPart;
    ImportPart& AddPart();
    // Settles which made lines are new and counts them.
    void Settle();
    // The part that holds the line filed `index`th over all parts, and its place there.
    const ImportPart& PartOf(uint32_t index, uint32_t& local) const;
    bool SameLine(uint32_t a, uint32_t b) const;

    bool wholeSite;
    std::string ownName;
    size_t twoThreadsFrom;
    std::vector<std::unique_ptr<ImportPart>> parts;
    std::vector<uint32_t> partStarts;  // the index of each part's first line over all parts
    size_t listedLines = 0;            // the first lines filed: the list's and the hidden ones
    size_t listedParts = 0;            // the parts that hold them
    size_t settled = SIZE_MAX;         // lines filed when Settle last ran
    std::vector<PackedLines::Place> newPlaces;
    ImportCounts counts;
};

// What an import read: the new lines and the counts, or, when the source could not be opened
// or read, the failed call with the system's reason.
struct ImportResult {
    bool read = false;
    FileFailure failure;
    ImportCounts counts;
    ImportedLines newLines;
};

}  // namespace qv
