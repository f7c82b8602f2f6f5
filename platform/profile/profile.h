#pragma once
// The operating system's profile-file functions, as the configuration tools
// call them: same names, same C signatures, same documented behaviour.
// Strings are 8-bit (Latin-1 at the Qt boundary); sizes and counts are
// unsigned 32-bit values.

#include <stdint.h>

#include "platform/profile/profile_export.h"

typedef uint32_t DWORD;
typedef int BOOL;
typedef const char *LPCSTR;
typedef char *LPSTR;

#ifdef __cplusplus
extern "C" {
#endif

ZELK_PROFILE_EXPORT DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName,
                                                   LPCSTR lpDefault, LPSTR lpReturnedString,
                                                   DWORD nSize, LPCSTR lpFileName);

ZELK_PROFILE_EXPORT DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize,
                                                         LPCSTR lpFileName);

ZELK_PROFILE_EXPORT BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName,
                                                    LPCSTR lpString, LPCSTR lpFileName);

#ifdef __cplusplus
}
#endif
