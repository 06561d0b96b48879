#include "platform/Rights.h"

namespace qv {

// Not checked yet on Windows: every run counts as having the rights, as before.
bool CanManageRealHostsFile() {
    return true;
}

}  // namespace qv
