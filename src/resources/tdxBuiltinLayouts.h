#pragma once
// The built-in menu and toolbar layout documents, one entry per line without its line
// feed. Written to the user's folder on a first start (and after a damaged or outdated
// file) and used from memory whenever a user's file cannot be read. The plain-text menu
// readers depend on the line forms: one tag per line, TAB indents, trailing blanks kept.
#include <cstddef>
#include <string>

inline constexpr std::size_t kDefaultToolConfigLines = 39;
inline constexpr std::size_t kDefaultMenuConfigLines = 150;

extern const char* const g_strDefaultToolConfig[kDefaultToolConfigLines];
extern const char* const g_strDefaultMenuConfig[kDefaultMenuConfigLines];

// The document as written to disk: every line followed by a line feed.
std::string DefaultToolConfigText();
std::string DefaultMenuConfigText();
