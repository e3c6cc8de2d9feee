#pragma once
// Numbered lines ("line 7\n", "line 8\n" ...) for the files a page test compares.
#include <string>

inline std::string Lines(int from, int count, const char* tag = "line")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(tag) + " " + std::to_string(from + i) + "\n";
    return text;
}
