#pragma once

#include <memory>
#include <string>

#include "framework/ListModel.h"
#include "framework/Toolkit.h"
#include "hosts/CRestrictionCommands.h"
#include "platform/NameResolver.h"
#include "protect/CommandHooks.h"

namespace qv {

class CheckSiteDialog;

// How long Check a Site waits for the system's resolver.
inline constexpr int kSiteCheckLimitMilliseconds = 5000;

// Check a Site: asks the system's resolver about a name, on a thread of its own while the
// window keeps working, and says whether the site is restricted; shows the list line that
// names it, or offers to add one. Changes nothing, so it needs no password.
class CSiteCheck {
public:
    CSiteCheck(Toolkit& ui, ListModel& list, std::shared_ptr<NameResolver> resolver,
               CRestrictionCommands& restrictions, const LogViewState& logView)
        : ui(ui),
          list(list),
          resolver(std::move(resolver)),
          restrictions(restrictions),
          logView(logView) {}

    void OnCheckSite();

private:
    void Check(CheckSiteDialog& dialog);

    Toolkit& ui;
    ListModel& list;
    std::shared_ptr<NameResolver> resolver;
    CRestrictionCommands& restrictions;
    const LogViewState& logView;
    // The name of the last answer that offered Yes: the name Add is opened with.
    std::string offered;
};

}  // namespace qv
