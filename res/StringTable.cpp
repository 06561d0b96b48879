/*
 * Maps string ids to texts in a table built once, on the first call. An unknown id returns a
 * reference to one shared static empty string rather than failing.
 */
#include "res/StringTable.h"

#include <map>

#include "texts/Texts.h"

namespace qv {

const std::string& LoadString(unsigned id) {
    static const std::map<unsigned, std::string> table = {
        {kIdrMainFrame, std::string(text::kMainFrameDocument)},
        {kIdsAppTitle, std::string(text::kAppTitle)},
        {kIdsPendingChange, std::string(text::kPendingChangeQuestion)},
        {kIdsLogPathPrefix, std::string(text::kLogPathPrefix)},
        {kIdsPasswordDisabled, std::string(text::kPasswordDisabled)},
    };
    static const std::string empty;
    auto it = table.find(id);
    return it == table.end() ? empty : it->second;
}

}  // namespace qv
