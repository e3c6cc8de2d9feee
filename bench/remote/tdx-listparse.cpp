// tdx-listparse --type N [--now YYYY-MM-DD] [--filter] [--time]
// Parses a directory listing on standard input as server type N and prints each accepted
// line as: "d", "l" or "-", size, YYYY-MM-DD, HH:MM:SS (a second of -1 as "--"),
// permission number, name. The first line alone is the listing's first block. --now fixes
// the date that lines showing a time of day are placed against; --filter parses as with
// an account listing filter; --time prints lines per second to standard error instead.
#include "remote/engine/orvListParser.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int type = -1;
    bool filter = false;
    bool timing = false;
    orv::ListParserState state;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--type" && i + 1 < argc) {
            type = std::atoi(argv[++i]);
        } else if (arg == "--now" && i + 1 < argc) {
            int year = 0, month = 0, day = 0;
            if (std::sscanf(argv[++i], "%d-%d-%d", &year, &month, &day) != 3 || month < 1 ||
                month > 12) {
                std::fprintf(stderr, "tdx-listparse: --now wants YYYY-MM-DD\n");
                return 2;
            }
            state.SetNow(year, month);
        } else if (arg == "--filter") {
            filter = true;
        } else if (arg == "--time") {
            timing = true;
        } else {
            type = -1;
            break;
        }
    }
    if (type < 0) {
        std::fprintf(stderr, "usage: tdx-listparse --type N [--now YYYY-MM-DD] [--filter] [--time]\n");
        return 2;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    const auto start = std::chrono::steady_clock::now();
    size_t accepted = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        orv::ListLineRecord rec;
        if (!orv::ParseListLine(state, filter, i == 0, type, -1, -1, -1, true, rec, lines[i].c_str()))
            continue;
        ++accepted;
        if (!timing)
            std::cout << orv::FormatListRecord(rec) << '\n';
    }
    if (timing) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%zu lines, %zu entries, %.3f s, %.0f lines/s\n", lines.size(), accepted,
                     seconds, seconds > 0 ? lines.size() / seconds : 0.0);
    }
    return 0;
}
