#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "domain/BlocklistImport.h"
#include "domain/LineStore.h"

namespace qv {

// The restrictions as the user changes them, and whether a change waits for a save. Nothing
// here reaches the hosts file: a save writes the lines (HostsDocument::WriteList).
class RestrictionList {
public:
    explicit RestrictionList(LineStore& lines) : lines(lines) {}

    enum class Adding { Added, AlreadyListed };
    // Appends the entry "ip url" in lower case, unless the list names that entry already
    // (whatever blanks separate its fields).
    Adding Add(const std::string& ip, const std::string& url);
    // Appends "ip form" for each form of the site `url` names (SiteForms) that the list does
    // not name with that IP address already, in the forms' order. Returns the forms appended
    // (lower case); none when every form was listed.
    std::vector<std::string> AddSite(const std::string& ip, const std::string& url);
    // The other lines that hold another form of the site the line at `index` names, with the
    // same IP address: their indexes in list order, and the forms they hold, each once, in
    // the forms' order (SiteForms). None for a line whose URL field is no site name.
    struct OtherForms {
        std::vector<size_t> lines;
        std::vector<std::string> names;
    };
    OtherForms OtherSiteForms(size_t index) const;
    // Puts back a line removed outside Quorvex, in lower case as the list holds every line,
    // at the end: a change that waits for a save.
    void Restore(std::string_view line);
    // Appends lines known to be new (an import checked them), without looking for them in
    // the list. The number appended: the store may refuse a line.
    size_t AppendLines(const ImportedLines& newLines);
    // Removes the line at `index` (less than the count).
    void Remove(size_t index);

    bool PendingChange() const { return pendingChange; }
    // How many changes wait for a save: one for each line added (typed, restored or
    // imported) or removed since the last save, load or drop. Adding a line and removing it
    // again counts two.
    size_t PendingChanges() const { return pendingChanges; }
    // The list and the hosts file are the same again: nothing waits for a save.
    void Saved() { DropChange(); }
    // The change is dropped unsaved: the list is about to be filled anew.
    void DropChange() {
        pendingChange = false;
        pendingChanges = 0;
    }

    const LineStore& Lines() const { return lines; }

private:
    void Changed(size_t count) {
        pendingChange = true;
        pendingChanges += count;
    }

    LineStore& lines;
    bool pendingChange = false;
    size_t pendingChanges = 0;
};

}  // namespace qv
