// File names at the boundary between the host and DOS: the code page 437 form of a host name (with
// an escape for names that have none), case-insensitive comparison and DOS wildcard matching.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The escape that keeps every host name reachable and tells every two apart: each UTF-8
// character of a host name that has a code page 437 form appears as that form; each byte of any
// other character (not UTF-8, outside the code page, a control character), each backslash and
// each "%" followed by two upper-case hexadecimal digits appears as "%" and two upper-case
// hexadecimal digits: "caf\xE9" (Latin-1) appears as "caf%E9", "caf%E9" itself as "caf%25E9",
// "a\b" as "a%5Cb", while "100%.txt" stays as it is. Codes 1-31 and 127 stand for their glyphs
// (☺ ¶ ⌂). Two host names never share a DOS form, and DosNameToHost gives back the very host name
// whose form it is given.
constexpr char NameEscape = '%';

// The DOS (code page 437) form of a host directory entry name.
std::string HostNameToDos(std::string_view hostName);
// The host name a DOS name stands for: the host name whose DOS form it is, otherwise (a name
// typed in, "50%.TXT") the name's characters in UTF-8.
std::string DosNameToHost(std::string_view dosName);
// A host name with a control character (codes 1-31 and 127), which no name the programs create
// may hold: a terminal that lists the directory would take it as a command.
bool HoldsControlCharacter(std::string_view hostName);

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
