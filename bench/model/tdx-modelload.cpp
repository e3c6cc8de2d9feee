// tdx-modelload [--lines N] [--runs N] [--dir FOLDER]
//
// Writes files of N lines (default 1,000,000): ASCII text, UTF-8 text, short lines, lines
// ended by a lone CR, UTF-16
// text, and 8-bit and UTF-16 text with a non-ASCII character on every line (loaded through the
// line decoder, and, "/char", through the converters one character at a time), then times, best of the runs with the files in the page cache:
//   read     : read(2) of the whole file, the physical limit here;
//   load     : CText3ModeResultWrapper::LoadFile of the file into a new model;
//   load x2  : two such loads of one model on two threads, as a compare does;
// and prints MB/s of input (1 MB = 10^6 bytes), nanoseconds per line and the memory the model
// holds per line after a load.
#include "../tdxBenchFiles.h"
#include "engine/EngineHostFake.h"
#include "engine/file/CTextFile.h"
#include "engine/EngineHost.h"
#include "engine/model/TextModel.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wx/init.h>

namespace {

using Page = tdxtest::HostPage;

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long ResidentKb()
{
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        long pages = 0, resident = 0;
        if (std::fscanf(f, "%ld %ld", &pages, &resident) == 2)
            kb = resident * (sysconf(_SC_PAGESIZE) / 1024);
        std::fclose(f);
    }
    return kb;
}

std::string MakeText(long lines, int kind, unsigned seed)
{
    std::mt19937 rng(seed);
    static const char* words[] = {"alpha", "beta", "gamma", "return", "while", "const", "kernel", "value"};
    std::string s;
    for (long i = 0; i < lines; ++i) {
        if (kind == 2) { // short lines
            s += std::to_string(rng() % 1000) + "\n";
            continue;
        }
        int n = 3 + int(rng() % 9);
        for (int w = 0; w < n; ++w) {
            s += words[rng() % 8];
            s += (kind == 1 && w == 1) ? " caf\xC3\xA9 " : (kind == 3 && w == 1) ? " caf\xE9 " : " ";
        }
        s += "\n";
    }
    return s;
}

// Classic Mac text: every line ends with a lone CR, none with LF.
std::string CrEnded(std::string s)
{
    std::replace(s.begin(), s.end(), '\n', '\r');
    return s;
}

double PlainRead(const std::string& path, size_t size)
{
    std::vector<char> buf(size + 1);
    double t = Now();
    int fd = ::open(path.c_str(), O_RDONLY);
    size_t done = 0;
    while (fd >= 0 && done < size) {
        ssize_t r = ::read(fd, buf.data() + done, size - done);
        if (r <= 0)
            break;
        done += size_t(r);
    }
    if (fd >= 0)
        ::close(fd);
    return Now() - t;
}

} // namespace

int main(int argc, char** argv)
{
    long lines = 1000000;
    int runs = 3;
    std::string dir = "/tmp";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--lines"))
            lines = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--dir"))
            dir = argv[i + 1];
    }
    wxInitializer init;
    struct Case {
        const char* name;
        uint32_t code;
        std::string bytes;
        bool perChar = false;
    } cases[] = {
        {"ASCII", 3, MakeText(lines, 0, 1)},
        {"UTF-8", 5, MakeText(lines, 1, 2)},
        {"short lines", 3, MakeText(lines, 2, 3)},
        {"CR lines", 3, CrEnded(MakeText(lines, 0, 7))},
        {"UTF-16", 1, tdxbench::ToUtf16le(MakeText(lines, 0, 4))},
        // Every line holds a character above 0x7F: no line is taken as it is.
        {"8-bit", 3, MakeText(lines, 3, 5)},
        {"8-bit/char", 3, MakeText(lines, 3, 5), true},
        {"UTF-16 8-bit", 1, tdxbench::ToUtf16le(MakeText(lines, 3, 6))},
        {"UTF-16/char", 1, tdxbench::ToUtf16le(MakeText(lines, 3, 6)), true},
    };
    std::printf("%-12s %8s %10s %10s %10s %8s %10s\n", "file", "MB", "read MB/s", "load MB/s", "x2 MB/s",
                "ns/line", "B/line");
    Page page;
    for (Case& c : cases) {
        page.m_bPerChar = c.perChar; // the converters one character at a time
        std::string a = dir + "/tdx-modelload-a.txt", b = dir + "/tdx-modelload-b.txt";
        if (!tdxbench::WriteFile(a, c.bytes) || !tdxbench::WriteFile(b, c.bytes)) {
            std::fprintf(stderr, "cannot write in %s\n", dir.c_str());
            return 2;
        }
        std::wstring wa(a.begin(), a.end()), wb(b.begin(), b.end());
        double read = 1e9, load = 1e9, both = 1e9;
        long perLine = 0;
        for (int r = 0; r < runs; ++r) {
            read = std::min(read, PlainRead(a, c.bytes.size()));
            {
                long before = ResidentKb();
                CText3ModeResultWrapper model(&page, 0);
                CTextFile file(&page, 1, wa.c_str());
                file.SetFormat(c.code);
                double t = Now();
                if (model.LoadFile(0, &file) != 0) {
                    std::fprintf(stderr, "load failed: %s\n", c.name);
                    return 2;
                }
                load = std::min(load, Now() - t);
                perLine = (ResidentKb() - before) * 1024 / std::max(1, model.GetLineCount(0));
            }
            CText3ModeResultWrapper model(&page, 0);
            CTextFile f1(&page, 1, wa.c_str()), f2(&page, 2, wb.c_str());
            f1.SetFormat(c.code);
            f2.SetFormat(c.code);
            int r1 = -1, r2 = -1;
            double t = Now();
            std::thread t1([&] { r1 = model.LoadFile(0, &f1); });
            std::thread t2([&] { r2 = model.LoadFile(1, &f2); });
            t1.join();
            t2.join();
            both = std::min(both, Now() - t);
            if (r1 || r2)
                return 2;
        }
        double mb = double(c.bytes.size()) / 1e6;
        std::printf("%-12s %8.1f %10.0f %10.0f %10.0f %8.1f %10ld\n", c.name, mb, mb / read, mb / load, 2 * mb / both,
                    load * 1e9 / double(lines), perLine);
        ::unlink(a.c_str());
        ::unlink(b.c_str());
    }
    return 0;
}
