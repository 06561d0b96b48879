#include "domain/RestrictionList.h"

#include "domain/HostsLine.h"
#include "platform/Text.h"

namespace qv {

RestrictionList::Adding RestrictionList::Add(const std::string& ip, const std::string& url) {
    std::string line = ToLowerAscii(ip + " " + url);
    // The same entry with other blanks between its fields is the same restriction.
    for (size_t i = 0; i < lines.Count(); ++i) {
        if (SameHostsEntry(lines.Line(i), line)) {
            return Adding::AlreadyListed;
        }
    }
    lines.Append(line);
    pendingChange = true;
    return Adding::Added;
}

void RestrictionList::Remove(size_t index) {
    lines.Delete(index);
    pendingChange = true;
}

}  // namespace qv
