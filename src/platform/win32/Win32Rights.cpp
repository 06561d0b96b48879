#include "platform/Rights.h"

#include <windows.h>

#include "platform/win32/Win32Rights.h"

namespace qv {

bool TokenIsAdministrator(HANDLE token) {
    // Elevated: what the manifest's requireAdministrator (or "Run as administrator") gives.
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    if (GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) != FALSE &&
        elevation.TokenIsElevated != 0) {
        return true;
    }
    // Else a member of the Administrators group, enabled: a system without UAC, or UAC
    // turned off. Under UAC a filtered token holds the group for denying only, which does
    // not count. CheckTokenMembership wants an impersonation token.
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                 0, 0, 0, 0, &administrators) == FALSE) {
        return false;
    }
    BOOL member = FALSE;
    HANDLE impersonation = nullptr;
    if (DuplicateToken(token, SecurityIdentification, &impersonation) != FALSE) {
        if (CheckTokenMembership(impersonation, administrators, &member) == FALSE) {
            member = FALSE;
        }
        CloseHandle(impersonation);
    }
    FreeSid(administrators);
    return member != FALSE;
}

bool CanManageRealHostsFile() {
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token) == FALSE) {
        return false;
    }
    const bool administrator = TokenIsAdministrator(token);
    CloseHandle(token);
    return administrator;
}

}  // namespace qv
