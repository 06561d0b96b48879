// Find in a list of 1,000,000 restrictions: one find that has to look at every line (the
// only match is the last line), through the find command with its dialog answered by the
// headless toolkit, and a type-ahead over the same list; side by side with a plain
// case-sensitive scan of the same lines (string_view::find: memchr and memcmp).
#include <string>
#include <string_view>

#include "BenchSupport.h"
#include "framework/ControlSet.h"
#include "framework/ListSearch.h"
#include "framework/headless/HeadlessToolkit.h"
#include "hosts/CListFind.h"
#include "res/Resource.h"

namespace {

using qv::bench::Format;
using qv::bench::MedianSeconds;
using qv::bench::Report;

constexpr size_t kLines = 1000000;

// A blocklist as the list shows it: lower case, one space, some tabs and remarks.
void Fill(qv::ListModel& list) {
    list.Reserve(kLines);
    list.BeginBatch();
    std::string line;
    for (size_t i = 0; i + 1 < kLines; ++i) {
        if (i % 10 == 3) {
            line = "0.0.0.0 ads" + std::to_string(i) + ".tracker.example  # seen 2026";
        } else if (i % 10 == 7) {
            line = "0.0.0.0\tcdn" + std::to_string(i) + ".example.net";
        } else {
            line = "0.0.0.0 host" + std::to_string(i) + ".example.com";
        }
        list.Append(line);
    }
    list.Append("0.0.0.0 zz-needle.example.org");
    list.EndBatch();
}

}  // namespace

int main() {
    qv::HeadlessToolkit ui;
    const qv::DialogTemplate* form = qv::FindDialogTemplate(qv::res::kMainForm);
    if (form == nullptr) {
        return 1;
    }
    qv::ControlSet controls(*form);
    qv::ListModel& list = *controls.List(qv::res::kRestrictionList);
    list.SetSearchPart(qv::SearchPart::SiteName);
    Fill(list);
    qv::CListFind finder(ui, controls, list, qv::res::kRestrictionList);

    // The baseline: the same lines, the text looked for as it is, no case, no site name.
    const std::string_view needle = "zz-needle";
    size_t baselineHits = 0;
    double baseline = MedianSeconds(5, [&] {
        baselineHits = 0;
        for (size_t i = 0; i < list.Count(); ++i) {
            if (list.Line(i).find(needle) != std::string_view::npos) {
                ++baselineHits;
            }
        }
    });

    // Ctrl+F with nothing selected: every line is looked at before the last one matches.
    bool allFound = true;
    double find = MedianSeconds(5, [&] {
        list.Select(qv::ListModel::kNoSelection);
        ui.Expect(qv::res::kFindDialog, {qv::HeadlessToolkit::Type(qv::res::kFindEdit, "ZZ-Needle"),
                                         qv::HeadlessToolkit::Click(qv::res::kIdOk)});
        finder.OnFind();
        allFound &= list.Selected() == static_cast<int>(kLines - 1);
    });
    // A text no line has: the whole list, round once.
    int missing = 0;
    double notFound = MedianSeconds(5, [&] {
        missing = qv::FindLineContaining(list, "no-such-site", qv::LineAfterSelection(list));
    });
    // Typing the last line's start, from the first line.
    int typed = 0;
    double typeAhead =
        MedianSeconds(5, [&] { typed = qv::FindLineStartingWith(list, "ZZ-NEEDLE", 0); });

    if (!allFound || missing != qv::kNoLine || typed != static_cast<int>(kLines - 1) ||
        baselineHits != 1 || !ui.errors.empty()) {
        std::printf("  unexpected result in the find benchmark\n");
        return 1;
    }
    std::printf(
        "  1,000,000 lines (list %.1f MB): baseline plain scan %.1f ms; find through the "
        "command %.1f ms, not found %.1f ms, type-ahead %.1f ms\n",
        static_cast<double>(list.MemoryUsed()) / 1e6, baseline * 1e3, find * 1e3, notFound * 1e3,
        typeAhead * 1e3);
    bool met =
        Report("find in the list, 1,000,000 lines",
               Format("%.1f ms", find * 1e3) + Format(" (%.2fx baseline scan)", find / baseline),
               "under 100 ms", find < 0.100);
    met &= Report("type-ahead in the list, 1,000,000 lines", Format("%.1f ms", typeAhead * 1e3),
                  "under 100 ms", typeAhead < 0.100);
    return met ? 0 : 1;
}
