#pragma once

#include "framework/headless/HeadlessToolkit.h"
#include "res/Resource.h"

namespace qv::test {

// In the entry dialog the user unticks "Also block the www. and m. forms" when it is ticked:
// the Add lists the name typed alone. For the tests of what an Add of one line does.
inline HeadlessToolkit::Step NameTypedOnly() {
    return [](Dialog& dialog) {
        if (dialog.Controls().Checked(res::kWholeSiteCheck) == 1) {
            HeadlessToolkit::Click(res::kWholeSiteCheck)(dialog);
        }
    };
}

}  // namespace qv::test
