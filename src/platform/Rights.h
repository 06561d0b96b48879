#pragma once

namespace qv {

// Whether this process may write the machine's own hosts file and the folder that holds the
// settings and the log (not a sandbox root): on Linux as root, or with write access to the
// hosts file's folder and the settings folder (or, while that does not exist yet, its
// parent); on Windows with administrator rights. Looks only, changes nothing.
bool CanManageRealHostsFile();

}  // namespace qv
