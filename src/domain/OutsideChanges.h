#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// What changed in the hosts file between the lines Quorvex recorded and the lines it holds
// now. Lines compare as the list compares them: in lower case and in normal form, whatever
// blanks separate their words (SameHostsEntry); a comment compares whole. Blank lines count for
// nothing, and a line that appears twice counts once: a restriction is in force or it is not.
struct OutsideChanges {
    // Restrictions of the record that the file lacks, as recorded, in record order.
    std::vector<std::string> removed;
    // Lines of the file the record lacks (restrictions and comments), as found, in file order.
    std::vector<std::string> added;

    bool None() const { return removed.empty() && added.empty(); }
};

// `recorded`: the record's lines; `now`: every line of the file, hidden ones included. The
// lines are hashed, sorted and merged, so a file of a million lines takes no seconds.
OutsideChanges FindOutsideChanges(const std::vector<std::string_view>& recorded,
                                  const std::vector<std::string_view>& now);
OutsideChanges FindOutsideChanges(const std::vector<std::string>& recorded,
                                  const std::vector<std::string_view>& now);

}  // namespace qv
