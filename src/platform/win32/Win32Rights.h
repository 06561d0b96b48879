#pragma once

#include <windows.h>

namespace qv {

// Whether `token` (TOKEN_QUERY and TOKEN_DUPLICATE access) has administrator rights: it is
// elevated, or holds the Administrators group enabled. CanManageRealHostsFile asks it of the
// process's own token.
bool TokenIsAdministrator(HANDLE token);

}  // namespace qv
