#pragma once
// The home directory the password file gives a user, read without the C library's name service:
// the programs are linked statically, and a static getpwuid would load the shared name-service
// modules of whatever C library is installed at run time.
#include <sys/types.h>

#include <string>
#include <string_view>

// The sixth field of the first line of `passwd` (the file's text) whose third field is uid;
// empty when there is none.
std::string HomeInPasswd(std::string_view passwd, uid_t uid);

// HomeInPasswd over /etc/passwd.
std::string PasswdHome(uid_t uid);
