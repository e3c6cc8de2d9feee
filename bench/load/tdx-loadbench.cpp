// tdx-loadbench [--size MB] [--runs N] [--dir FOLDER]
//
// Writes an ASCII, a UTF-8 and a UTF-16 file of the given size (default 100 MB), then times,
// best of N runs with the files in the page cache:
//   plain read : read(2) of the whole file into memory, the physical limit here;
//   file read  : the compared file's whole-file read (CTextFile::MapWholeFile + GetData);
//   convert    : the bytes, already in memory, to UTF-8 (tdxUtf8Decoder);
//   load       : file read + format detection + conversion, as the loader does it;
//   per-char   : the conversion one character per call (ASCII bytes copied), for comparison.
// and prints MB/s (1 MB = 10^6 bytes) of input for each.
#include "../tdxBenchFiles.h"
#include "engine/EngineHostFake.h"
#include "engine/file/CTextFile.h"
#include "engine/file/CTextFormatDetector.h"
#include "engine/file/TextFormatCode.h"
#include "engine/file/tdxCharConv.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <wx/init.h>

namespace {

// Compare mode 4: no size limit.
struct Owner : tdxtest::HostPage {
    Owner() : HostPage(4) {}
};

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Source-like lines; the UTF-8 flavour mixes accented Latin, Cyrillic, CJK and an emoji.
std::string MakeText(size_t bytes, bool utf8)
{
    static const char* const ascii[] = {"    for (int i = 0; i < count; ++i) {", "        total += values[i] * 2;",
                                        "    }", "// comment line with some words in it", "return total;", ""};
    static const char* const uni[] = {"    café = naïve + résumé;  // ça va", "    Привет, мир! Это строка текста.",
                                      "    日本語のテキストの行です。", "    status = \"ok ✓\"; 😀", "    plain ascii line"};
    std::string s;
    s.reserve(bytes + 128);
    size_t i = 0;
    while (s.size() < bytes) {
        s += utf8 ? uni[i % 5] : ascii[i % 6];
        s += " ";
        s += std::to_string(i);
        s += "\n";
        ++i;
    }
    return s;
}

// A plain read into fresh memory, as any program that reads a file whole must do.
double PlainRead(const std::string& path)
{
    double t0 = Now();
    int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st;
    ::fstat(fd, &st);
    size_t size = static_cast<size_t>(st.st_size);
    std::unique_ptr<char[]> buf(new char[size]);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::read(fd, buf.get() + done, size - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return Now() - t0;
}

struct Times {
    double plain = 1e9, fileRead = 1e9, convert = 1e9, load = 1e9, perChar = 1e9;
    uint32_t format = 0;
    size_t outBytes = 0;
};

size_t Convert(uint32_t format, const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    constexpr size_t kPiece = size_t(1) << 20;
    tdxUtf8Decoder dec(format);
    out.resize(tdxUtf8Decoder::MaxOutput(kPiece));
    size_t total = 0;
    for (size_t done = 0; done < size; done += kPiece) {
        size_t piece = std::min(kPiece, size - done);
        total += dec.Decode(data + done, piece, out.data(), done + piece == size);
    }
    return total;
}

// The same conversion one character per call, as a loader without the decoder would do it.
size_t ConvertPerChar(uint32_t format, const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
    out.resize(tdxUtf8Decoder::MaxOutput(size_t(1) << 20));
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    size_t total = 0;
    while (p < end) {
        uint8_t* o = out.data();
        uint8_t* stop = o + (size_t(1) << 20);
        while (p < end && o < stop) {
            int n = (format == 2 || format == 5 || (*p < 0x80 && format != 1 && format != 4))
                        ? (*o++ = *p++, 1)
                        : tdxCharConv::ConvertCharToUtf8Ex(p, end, o, format, tdxFormatStep(format), tdxCpSystem);
            if (n < 0)
                return total;
        }
        total += static_cast<size_t>(o - out.data());
    }
    return total;
}

Times Measure(const std::string& path, int runs)
{
    Owner owner;
    Times t;
    std::vector<uint8_t> out;
    std::wstring wpath = wxString::FromUTF8(path).ToStdWstring();
    for (int r = 0; r < runs; ++r) {
        t.plain = std::min(t.plain, PlainRead(path));

        {
            double t0 = Now();
            CTextFile file(&owner, 1, wpath.c_str());
            uint64_t size = 0;
            const uint8_t* data = file.MapWholeFile(nullptr) == 1 ? file.GetData(&size, nullptr, nullptr, 0) : nullptr;
            if (!data) {
                std::fprintf(stderr, "cannot read %s\n", path.c_str());
                std::exit(2);
            }
            t.fileRead = std::min(t.fileRead, Now() - t0);
            CTextFormatDetector det;
            t.format = det.DetectFile(&file);
            t0 = Now();
            t.outBytes = Convert(t.format, data, size, out);
            t.convert = std::min(t.convert, Now() - t0);
            t0 = Now();
            ConvertPerChar(t.format, data, size, out);
            t.perChar = std::min(t.perChar, Now() - t0);
        }
        {
            double t0 = Now();
            CTextFile file(&owner, 1, wpath.c_str());
            file.MapWholeFile(nullptr);
            CTextFormatDetector det;
            uint32_t format = det.DetectFile(&file);
            uint64_t size = 0;
            const uint8_t* data = file.GetData(&size, nullptr, nullptr, 0);
            Convert(format, data, size, out);
            file.Close(false);
            t.load = std::min(t.load, Now() - t0);
        }
    }
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    wxInitializer wx;
    size_t mb = 100;
    int runs = 5;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--size" && i + 1 < argc)
            mb = std::strtoul(argv[++i], nullptr, 10);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else {
            std::fprintf(stderr, "usage: tdx-loadbench [--size MB] [--runs N] [--dir FOLDER]\n");
            return 2;
        }
    }
    bool ownDir = dir.empty();
    if (ownDir) {
        const char* tmp = std::getenv("TMPDIR");
        std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/tdx-loadbench-XXXXXX";
        if (!::mkdtemp(tmpl.data())) {
            std::perror("mkdtemp");
            return 2;
        }
        dir = tmpl;
    }
    const size_t bytes = mb * 1000000;
    struct Input {
        const char* name;
        std::string path;
    } inputs[] = {{"ASCII", dir + "/ascii.txt"}, {"UTF-8", dir + "/utf8.txt"}, {"UTF-16LE", dir + "/utf16.txt"}};
    {
        std::string ascii = MakeText(bytes, false);
        if (!tdxbench::WriteFile(inputs[0].path, ascii) || !tdxbench::WriteFile(inputs[2].path, tdxbench::ToUtf16le(ascii.substr(0, bytes / 2))) ||
            !tdxbench::WriteFile(inputs[1].path, MakeText(bytes, true))) {
            std::fprintf(stderr, "cannot write the inputs in %s\n", dir.c_str());
            return 2;
        }
    }
    std::printf("%-9s %8s %6s %12s %12s %12s %12s %9s %14s\n", "input", "MB", "code", "plain read", "file read",
                "convert", "load", "load/read", "per-char conv");
    for (const Input& in : inputs) {
        struct stat st;
        ::stat(in.path.c_str(), &st);
        double size = static_cast<double>(st.st_size);
        Times t = Measure(in.path, runs);
        auto rate = [&](double s) { return size / s / 1e6; };
        std::printf("%-9s %8.1f %6u %7.0f MB/s %7.0f MB/s %7.0f MB/s %7.0f MB/s %8.2fx %9.0f MB/s\n", in.name,
                    size / 1e6, t.format, rate(t.plain), rate(t.fileRead), rate(t.convert), rate(t.load),
                    t.load / t.plain, rate(t.perChar));
    }
    if (ownDir) {
        for (const Input& in : inputs)
            ::unlink(in.path.c_str());
        ::rmdir(dir.c_str());
    }
    return 0;
}
