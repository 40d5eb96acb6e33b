// File names at the boundary between the host and DOS: the code page 437 form of a host name (with
// an escape for names that have none), case-insensitive comparison and DOS wildcard matching.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The escape that keeps every host name reachable: a host name that is valid UTF-8, whose every
// character has a code page 437 form and that holds no backslash and no control character appears
// as that form. Any other host name appears with each byte that has no such form, each "%" and
// each backslash written as "%" and two upper-case hexadecimal digits: "caf\xE9" (Latin-1)
// appears as "caf%E9", "a\b" as "a%5Cb". Codes 1-31 and 127 stand for their glyphs (☺ ¶ ⌂).
constexpr char NameEscape = '%';

// The DOS (code page 437) form of a host directory entry name.
std::string HostNameToDos(std::string_view hostName);
// The host name a DOS name stands for: the escaped form decoded when the name is exactly the DOS
// form of that host name, otherwise the name's characters in UTF-8.
std::string DosNameToHost(std::string_view dosName);

// Code page 437 upper case: ASCII letters and the accented pairs (ç Ç, ü Ü, é É, ä Ä, å Å, æ Æ,
// ö Ö, ñ Ñ).
std::uint8_t Cp437Upper(std::uint8_t code);
bool SameNameIgnoringCase(std::string_view a, std::string_view b);
// Negative, zero or positive, as a before, like or after b without regard to case.
int CompareNamesIgnoringCase(std::string_view a, std::string_view b);

// DOS wildcard matching without regard to case: "*" stands for any run of characters, "?" for one
// character or none at the end of the name or before a dot; a pattern ending in ".*" also takes a
// name without a dot ("*.*" takes every name) and one ending in "." takes names without a dot.
bool MatchesPattern(std::string_view name, std::string_view pattern);
