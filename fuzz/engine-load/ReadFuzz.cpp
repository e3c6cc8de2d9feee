// A compared file is read whole, in pieces, in windows and views, and counted by lines:
// every way of reading gives the file's own bytes, within the buffers, and the line count
// is the number of LF bytes plus one for a last line without LF.
#include "LoadFuzzSupport.h"

#include "engine/EngineHostFake.h"
#include "engine/file/CTextFile.h"
#include "engine/file/tdxMapFile.h"
#include "engine/file/tdxMapFileNew.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Owner = tdxtest::HostPage;

// An n of 0 settles the answer before either pointer is used, so an empty range may come with a
// null or one-past-the-end pointer.
bool SameBytes(const uint8_t* a, const uint8_t* b, size_t n) { return n == 0 || std::equal(a, a + n, b); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    if (inputSize > 65536)
        return 0;
    // A first byte FA repeats the rest into a file of several windows.
    const uint8_t* data = input;
    // From here on size is the length of the file's contents, while inputSize stays the length of
    // the raw input; the two differ once the input is stretched.
    size_t size = inputSize;
    std::string stretched;
    if (inputSize >= 2 && input[0] == 0xFA) {
        stretched = tdxfuzz::Repeated(input, inputSize, 1, 300000);
        // data now points into stretched, which therefore has to stay alive and unchanged until
        // the last comparison.
        data = reinterpret_cast<const uint8_t*>(stretched.data());
        size = stretched.size();
    }
    tdxfuzz::WriteInput(data, size);
    const std::string path = tdxfuzz::InputPath();
    const std::wstring wpath(path.begin(), path.end());

    // Offsets to look at: the edges of the file and of the windows, and some from the input.
    std::vector<uint64_t> offsets = {0, 1, 65535, 65536, 98303, 98304, 131071, 131072, 196608};
    // In an empty file size - 1 would wrap to a huge offset; the fixed 0 and 1 already lie at and
    // past its end.
    if (size) {
        offsets.push_back(size - 1);
        offsets.push_back(size);
        offsets.push_back(size + 1);
    }
    // Up to eight byte pairs become offsets from 0 to size + 1, so the end and one past it can
    // come up. Bytes 01 02 in a file of 1000 give 258 * 7 = 1806, and 1806 % 1002 = 804.
    for (size_t i = 0; i + 1 < std::min<size_t>(inputSize, 16); i += 2)
        offsets.push_back(size ? (uint64_t(input[i]) << 8 | input[i + 1]) * 7 % (size + 2) : 0);

    Owner owner;
    {
        tdxMapFile map(&owner, wpath.c_str());
        if (map.Open(false) != 1)
            tdxfuzz::Fail("whole-file map cannot open");
        uint64_t got = 0;
        const uint8_t* p = map.GetData(&got);
        // An empty file must open too, but gives a null pointer and length 0.
        if (size == 0 ? p != nullptr || got != 0 : !p || got != size || !SameBytes(p, data, size))
            tdxfuzz::Fail("whole-file bytes");
        for (size_t k = 0; p && k < tdxMapFile::kPadding; ++k)
            if (p[size + k] != 0)
                tdxfuzz::Fail("padding after the bytes", long(k));
        for (uint64_t off : offsets) {
            std::vector<uint8_t> buf(4096);
            const size_t n = map.ReadAt(off, buf.data(), buf.size());
            // off >= size is tested first because size - off would wrap. With size 70000, offset
            // 65536 leaves 4464 and wants a full 4096, while offset 69999 wants 1.
            const size_t want = off >= size ? 0 : std::min<size_t>(buf.size(), size - off);
            if (size && (n != want || !SameBytes(buf.data(), data + std::min<uint64_t>(off, size), n)))
                tdxfuzz::Fail("piece read", long(off));
        }
    }
    {
        tdxMapFileNew windows;
        if (windows.Open(wpath.c_str(), false) != 1 || windows.GetSize64() != size)
            tdxfuzz::Fail("windowed map cannot open");
        for (uint64_t off : offsets) {
            uint8_t b = 0;
            const int r64 = windows.ReadByte64(&b, off);
            // The result must be exactly 1 inside the file and 0 outside; data[off] is looked at
            // only after a successful read.
            if (r64 != (off < size) || (r64 && b != data[off]))
                tdxfuzz::Fail("byte of a 64-bit window", long(off));
            const int r32 = windows.ReadByte32(&b, uint32_t(off));
            if (r32 != (off < size) || (r32 && b != data[off]))
                tdxfuzz::Fail("byte of a 32-bit window", long(off));
            // The pointer stands for file offset 0, not for the window's start, so it is indexed
            // with the whole offset.
            if (const uint8_t* base = windows.MapWindow64(off)) {
                if (off >= size || base[off] != data[off])
                    tdxfuzz::Fail("64-bit window base", long(off));
            } else if (off < size) {
                tdxfuzz::Fail("64-bit window missing", long(off));
            }
            for (uint64_t count : {uint64_t(1), uint64_t(100), uint64_t(40000), uint64_t(140000)}) {
                std::vector<uint8_t> buf(count);
                // A copy is all or nothing: with size 70000 and offset 65536, 100 bytes fit but
                // 40000 do not.
                const bool fits = off <= size && count <= size - off;
                if (windows.Copy64(buf.data(), off, count) != int(fits) || (fits && !SameBytes(buf.data(), data + off, count)))
                    tdxfuzz::Fail("64-bit copy", long(off));
                if (windows.Copy32(buf.data(), uint32_t(off), int32_t(count)) != int(fits) ||
                    (fits && !SameBytes(buf.data(), data + off, count)))
                    tdxfuzz::Fail("32-bit copy", long(off));
            }
            for (int mode : {0, 1}) {
                uint64_t fileSize = 0, at = off;
                uint32_t length = 0;
                // at goes in as a file offset and comes back as the position inside the view.
                const uint8_t* view = windows.GetView(&fileSize, &at, &length, false, mode, mode == 1);
                if (fileSize != size)
                    tdxfuzz::Fail("view's file size", long(off));
                if (!view || length == 0)
                    continue;
                const uint64_t start = windows.GetViewStart();
                // The end of the view is checked first, so the comparison cannot run past data.
                if (start + length > size || start + at != off || !SameBytes(view, data + start, length))
                    tdxfuzz::Fail("view bytes", long(off));
            }
        }
    }
    {
        CTextFile file(&owner, 1, wpath.c_str());
        uint32_t cancelled = 0;
        const uint32_t lines = file.CountLines(nullptr, &cancelled);
        uint32_t want = uint32_t(std::count(data, data + size, uint8_t('\n')));
        // "a\nb" has one LF and counts 2, "a\n" counts 1, and an empty file counts 0.
        if (size && data[size - 1] != '\n')
            ++want;
        if (lines != want || cancelled)
            tdxfuzz::Fail("line count", long(lines));
    }
    return 0;
}
