#include "hosts/CSiteCheck.h"

#include <optional>

#include "domain/HostNameInput.h"
#include "domain/LineStore.h"
#include "domain/SiteCheck.h"
#include "domain/SiteForms.h"
#include "hosts/CheckSiteDialog.h"
#include "hosts/ListModelLines.h"
#include "platform/HostNames.h"
#include "texts/Texts.h"

namespace qv {

void CSiteCheck::OnCheckSite() {
    offered.clear();
    CheckSiteDialog dialog(ui);
    dialog.onCheck = [this](CheckSiteDialog& d) { Check(d); };
    if (dialog.DoModal() == CheckSiteDialog::kAddRestriction && !offered.empty()) {
        restrictions.OnAddRestriction(offered);
    }
}

void CSiteCheck::Check(CheckSiteDialog& dialog) {
    offered.clear();
    // Cut as Add cuts it: a pasted address of a page names its site.
    std::optional<std::string> host = CheckedHostName(dialog.name);
    if (!host) {
        dialog.ShowAnswer(std::string(text::kSiteNameNeeded), false);
        return;
    }
    const std::string name = SiteFormOf(*host);
    // The field shows the name that is checked.
    dialog.name = name;
    dialog.UpdateData(false);
    if (IsIpAddress(name)) {
        dialog.ShowAnswer(text::SiteIsAddress(name), false);
        return;
    }
    // "localhost" leads to 127.0.0.1 by design: no restriction, and none to offer.
    if (IsOwnComputerName(name)) {
        dialog.ShowAnswer(text::SiteOwnName(name), false);
        return;
    }
    dialog.ShowWaiting(text::SiteChecking(name));
    // The lookup may outlive this dialog and this window: it owns what it uses.
    std::shared_ptr<PendingLookup> pending = StartLookup(resolver, name);
    bool answered =
        pending != nullptr && ui.WaitUntil([&] { return pending->Ready() || !dialog.IsOpen(); },
                                           kSiteCheckLimitMilliseconds);
    if (!dialog.IsOpen()) {
        return;  // closed while waiting: the answer is not wanted
    }
    std::optional<NameLookup> lookup;
    if (answered && pending->Ready()) {
        lookup = pending->Result();
    }
    // While the log is shown the list holds the log: the resolver's answer alone counts.
    const bool listShown = !logView.ViewingLog();
    LineVector none;
    ListModelLines shown(list);
    const LineStore& lines = listShown ? static_cast<const LineStore&>(shown) : none;
    SiteCheck check = CheckSite(name, lookup, lines);
    if (check.line) {
        list.Select(static_cast<int>(*check.line));
    }
    switch (check.answer) {
        case SiteCheck::Answer::Restricted:
            dialog.ShowAnswer(text::SiteRestricted(name, check.address), false);
            break;
        case SiteCheck::Answer::NotRestricted:
            // Add is offered where it can be done: not while the log is shown.
            dialog.ShowAnswer(text::SiteNotRestricted(name, check.address, check.parent, listShown),
                              listShown);
            if (listShown) {
                offered = name;
            }
            break;
        case SiteCheck::Answer::NotInEffect:
            dialog.ShowAnswer(text::SiteNotInEffect(name, check.address), false);
            break;
        case SiteCheck::Answer::NoSuchName:
            dialog.ShowAnswer(text::SiteNoSuchName(name, check.line.has_value()), false);
            break;
        case SiteCheck::Answer::NoAnswer:
            dialog.ShowAnswer(text::SiteNoAnswer(name), false);
            break;
    }
}

}  // namespace qv
