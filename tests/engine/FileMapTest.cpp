// Whole-file and windowed file access, and the compared file built on them.
#include "EngineFakes.h"
#include "FileLayerFakes.h"
#include "engine/CMainTextWrapper.h"
#include "engine/file/CTextFile.h"
#include "engine/file/TextFormatCode.h"
#include "engine/model/TextModel.h"
#include "engine/support/tdxProgress.h"
#include "engine/file/tdxMapFile.h"
#include "engine/file/tdxMapFileNew.h"
#include "engine/file/tdxReadOnlyFile.h"
#include "support/TempDir.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wx/filename.h>

using tdxtest::FakeFileOwner;
using tdxtest::TempDir;
using tdxtest::Wide;

namespace {

// Makes text whose byte depends on its offset: 0 gives 'a', 1 gives 'h', and 251 gives 'q', since
// (1757 + 1) % 26 is 16. The i / 251 term shifts the sequence, which would otherwise repeat every
// 26 bytes. Bytes 64 KiB apart differ by 9 or 10 letters, counted round the alphabet, so a window
// mapped one block off can't pass for the right one.
std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
    return s;
}

// A sparse file of the given size: costs no disk space, is never read whole by these tests.
std::string Sparse(const TempDir& dir, const std::string& name, off_t size)
{
    std::string p = dir.file(name);
    int fd = ::open(p.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    EXPECT_GE(fd, 0);
    // Growing an empty file with ftruncate leaves a hole that reads as zeros, which is why sizes
    // of several GiB are affordable here.
    EXPECT_EQ(0, ::ftruncate(fd, size));
    ::close(fd);
    return p;
}

} // namespace

TEST(MapFile, EmptyUnopenedAndMissingFiles)
{
    TempDir dir;
    FakeFileOwner owner;
    uint64_t size = 1;

    // GetData returns null both for an unopened and for an empty file, and the size tells them
    // apart: all bits set for no data, 0 for an empty file. An empty file opens with result 1 but
    // IsOpen stays 0, so callers can't take IsOpen as the success of Open.
    tdxMapFile empty(&owner, Wide(dir.write("empty", "")).c_str());
    EXPECT_EQ(nullptr, empty.GetData(&size));
    EXPECT_EQ(~uint64_t(0), size) << "never opened";
    EXPECT_EQ(1, empty.Open(true));
    EXPECT_EQ(0u, empty.IsOpen());
    EXPECT_EQ(1u, empty.GetState());
    EXPECT_EQ(nullptr, empty.GetData(&size));
    EXPECT_EQ(0u, size);
    empty.Close();
    EXPECT_EQ(2u, empty.GetState());

    tdxMapFile missing(&owner, Wide(dir.file("nope")).c_str());
    EXPECT_EQ(0, missing.Open(true));
    EXPECT_NE(wxString::npos, missing.GetLastError().find("nope"));

    tdxMapFile folder(&owner, Wide(dir.path()).c_str());
    EXPECT_EQ(0, folder.Open(true)) << "a folder is not a compared file";

    tdxMapFile ownerless(nullptr, Wide(dir.write("a", "x")).c_str());
    EXPECT_EQ(0, ownerless.Open(true));
}

TEST(MapFile, ReadsBytesReadOnlyWithPadding)
{
    TempDir dir;
    FakeFileOwner owner;
    std::string text = Pattern(100000);
    std::string path = dir.write("f", text);
    ::chmod(path.c_str(), 0444);
    tdxMapFile map(&owner, Wide(path).c_str());
    ASSERT_EQ(1, map.Open(true));
    EXPECT_FALSE(map.IsWritable()) << "compared files are never opened for writing";
    uint64_t size = 0;
    uint32_t size32 = 0;
    const uint8_t* data = map.GetData(&size, nullptr, &size32);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(text.size(), size);
    EXPECT_EQ(text.size(), size32);
    EXPECT_EQ(0, std::memcmp(data, text.data(), text.size()));
    // The buffer runs on for kPadding zero bytes past the text, and neither reported size counts
    // them.
    for (size_t i = 0; i < tdxMapFile::kPadding; ++i)
        EXPECT_EQ(0, data[text.size() + i]);
    EXPECT_EQ(data, map.GetData(&size)) << "read once";

    uint8_t buf[10];
    // The first read covers 99990 to 99999 and ends exactly at the end of the file. The next has 5
    // bytes left, and one that starts at the end gives 0.
    EXPECT_EQ(10u, map.ReadAt(99995 - 5, buf, 10));
    EXPECT_EQ(5u, map.ReadAt(99995, buf, 10)) << "short at the end";
    EXPECT_EQ(0u, map.ReadAt(100000, buf, 10));
}

TEST(MapFile, SizeLimitsByCompareMode)
{
    TempDir dir;
    // The edge file is exactly 400 MiB and opens in mode 3, while 450 MiB gives 88 there, so the
    // limit includes its own value. Mode 5 already refuses 300 MiB, with 0 instead of 88, and mode
    // 4 opens even 5 GiB. Nothing reads the contents, so only the open is judged.
    std::string mid = Sparse(dir, "300m", 300LL << 20);
    std::string big = Sparse(dir, "450m", 450LL << 20);
    std::string edge = Sparse(dir, "edge", 419430400);
    std::string huge = Sparse(dir, "5g", 5LL << 30);
    struct Case {
        const std::string* path;
        int mode;
        int result;
    } cases[] = {
        {&mid, 5, 0}, {&mid, 3, 1}, {&mid, 4, 1},   {&big, 3, 88}, {&big, 4, 1},
        {&big, 5, 0}, {&edge, 3, 1}, {&huge, 4, 1}, {&huge, 3, 88},
    };
    for (const Case& c : cases) {
        FakeFileOwner owner(c.mode);
        tdxMapFile map(&owner, Wide(*c.path).c_str());
        int got = map.Open(true);
        EXPECT_EQ(c.result, got) << *c.path << " mode " << c.mode;
        EXPECT_EQ(c.result == 1 ? 1u : 0u, map.IsOpen());
        if (c.result != 1) {
            EXPECT_EQ(c.result, map.GetLastResult());
            EXPECT_FALSE(map.GetLastError().empty());
        } else {
            EXPECT_EQ(std::filesystem::file_size(*c.path), map.GetSize());
        }
    }

    // The compared file reports the refusal as 0 and keeps the reason.
    FakeFileOwner owner;
    // The owner has the default mode 3, in which the table above gives 88 for this file.
    CTextFile file(&owner, 1, Wide(big).c_str());
    EXPECT_EQ(0, file.MapWholeFile(nullptr));
    EXPECT_EQ(88, file.GetMapResult());
    // Mapped, the file is not read: its time is taken by the load alone, as the file's own.
    EXPECT_EQ(0, owner.checks.load()) << "a mapping took the file's time as read";
    file.RememberTime();
    EXPECT_EQ(1, owner.checks.load());
    EXPECT_EQ(1, owner.checkedFile.load()) << "the time taken is the loaded file's alone";
}

TEST(MapFile, FileLargerThanFreeMemoryIsRefusedWhenRead)
{
    TempDir dir;
    FakeFileOwner owner(4);
    tdxtest::FakeApp app;
    // The application reports 1 MiB free for a file of 2 MiB. Mode 4 lets the open succeed, so the
    // refusal comes from GetData, and a caller has to check its result even after a good open.
    app.m_nFree = 1 << 20;
    tdxMapFile map(&owner, Wide(dir.write("two", Pattern(2 << 20))).c_str());
    ASSERT_EQ(1, map.Open(true));
    uint64_t size = 0;
    EXPECT_EQ(nullptr, map.GetData(&size));
    EXPECT_EQ(88, map.GetLastResult());
    EXPECT_NE(wxString::npos, map.GetLastError().find("memory"));
}

TEST(MapFile, OverlongPathIsRefusedNotCut)
{
    TempDir dir;
    FakeFileOwner owner;
    // A path of 800 characters whose first 782 name an existing file.
    std::string folder = dir.path();
    // Each turn adds 101 characters, so from a shorter start the folder path ends between 600 and
    // 700 long. The file name then needs 81 to 181 characters to reach 782, which keeps every path
    // component under the usual limit of 255.
    while (folder.size() < 600) {
        folder += "/" + std::string(100, 'd');
        ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    }
    std::string cut = folder + "/" + std::string(782 - folder.size() - 1, 'p');
    dir.write(cut.substr(dir.path().size() + 1), "cut");
    ASSERT_EQ(782u, cut.size());
    // The 18 extra characters make 800. Cutting the path at 782 would open the file just written,
    // and the wrong file would be compared without any error.
    std::wstring longPath = Wide(cut + std::string(18, 'q'));

    tdxMapFile map(&owner, longPath.c_str());
    EXPECT_TRUE(map.IsPathTooLong());
    EXPECT_EQ(0, map.Open(true));
    EXPECT_NE(wxString::npos, map.GetLastError().find("longer than 782"));

    CTextFile file(&owner, 1, longPath.c_str());
    EXPECT_EQ(0, file.MapWholeFile(nullptr));
    EXPECT_TRUE(file.IsPathTooLong());

    tdxMapFileNew windowed;
    EXPECT_EQ(0, windowed.Open(longPath.c_str(), false));
    EXPECT_EQ(1, windowed.Open(Wide(cut).c_str(), false)) << "782 characters are fine";
}

TEST(MapFile, FileTruncatedWhileReadGivesAnError)
{
    TempDir dir;
    FakeFileOwner owner;
    std::string path = dir.write("big", Pattern(20u << 20));
    tdxMapFile map(&owner, Wide(path).c_str());
    ASSERT_EQ(1, map.Open(true));
    // The observer is called while GetData reads, so the file drops from 20 MiB to 1 MiB after its
    // size was taken at the open.
    map.SetReadObserver([&](uint64_t) {
        EXPECT_EQ(0, ::truncate(path.c_str(), 1 << 20));
        return true;
    });
    uint64_t size = 0;
    EXPECT_EQ(nullptr, map.GetData(&size));
    // A failed read reports the size with all bits set, not 0, so it can't be mistaken for an
    // empty file. It also leaves the map closed.
    EXPECT_EQ(~uint64_t(0), size);
    EXPECT_EQ(0u, map.IsOpen());
    EXPECT_NE(wxString::npos, map.GetLastError().find("shorter"));
}

TEST(MapFile, LoadOfAFileTruncatedWhileReadFails)
{
    TempDir dir;
    FakeFileOwner owner;
    std::string text;
    // Each line has 43 bytes, the line feed included, and the loop stops at the first whole line
    // past 20 MiB: 487710 lines. That is why the size divided by 43 gives the expected line count
    // below.
    while (text.size() < (20u << 20))
        text += "a line of the file that is being truncated\n";
    std::string path = dir.write("load", text);
    // The loader reads the file piece by piece once it has made its spool
    // file: shorten the file right then.
    struct TruncatingOwner : FakeFileOwner {
        std::string path;
        bool armed = true;
        int MakeTempFile(wxString& spool) override
        {
            if (armed) {
                EXPECT_EQ(0, ::truncate(path.c_str(), 100));
            }
            // The spool file is still made by the base class, so the load fails because of the
            // shortened input and not for want of a spool.
            return FakeFileOwner::MakeTempFile(spool);
        }
    } truncating;
    truncating.path = path;
    CText3ModeResultWrapper model(&truncating, 0);
    CTextFile file(&truncating, 1, Wide(path).c_str());
    file.SetFormat(tfcMac);
    EXPECT_EQ(-1, model.LoadFile(0, &file));
    EXPECT_NE(wxString::npos, file.GetLastError().find("shorter"));

    // Read whole, the same file loads.
    truncating.armed = false;
    // Writing the text again restores the full length. The second load uses the same model and
    // file objects, so a failed load must leave both fit for another try.
    dir.write("load", text);
    EXPECT_EQ(0, model.LoadFile(0, &file));
    EXPECT_EQ(int32_t(text.size() / 43), model.GetLineCount(0));
}

TEST(MapFile, ConcurrentTruncationNeverCrashes)
{
    TempDir dir;
    FakeFileOwner owner;
    const std::string text = Pattern(3u << 20);
    std::string path = dir.write("churn", text);
    std::atomic<bool> stop{false};
    // The thread keeps cutting the file to 4096 bytes and writing it back in place, so a read can
    // meet any length in between. The main thread uses EXPECT and no ASSERT while it runs: an
    // early return would destroy a joinable thread, which ends the program.
    std::thread churn([&] {
        while (!stop) {
            EXPECT_EQ(0, ::truncate(path.c_str(), 4096));
            int fd = ::open(path.c_str(), O_WRONLY);
            EXPECT_EQ(ssize_t(text.size()), ::pwrite(fd, text.data(), text.size(), 0));
            ::close(fd);
        }
    });
    // How many rounds succeed depends on timing, so the test fixes no number for either outcome.
    // It asks that a failure carries a message, that a success agrees with the file's own size,
    // and that each of the 40 rounds ends as one or the other.
    int ok = 0, failed = 0;
    for (int i = 0; i < 40; ++i) {
        CTextFile file(&owner, 1, Wide(path).c_str());
        if (file.MapWholeFile(nullptr) != 1) {
            ++failed;
            continue;
        }
        uint64_t size = 0;
        const uint8_t* data = file.GetData(&size, nullptr, nullptr, 0);
        if (!data) {
            ++failed;
            EXPECT_FALSE(file.GetLastError().empty());
        } else {
            ++ok;
            EXPECT_EQ(size, file.GetSize());
        }
    }
    // The flag has to be set before the join, or the thread would loop on and the join would not
    // return.
    stop = true;
    churn.join();
    EXPECT_EQ(40, ok + failed);
}

TEST(MapFileNew, WindowsFollowTheOffsets)
{
    TempDir dir;
    std::string text = Pattern(300000);
    std::string path = dir.write("w", text);
    tdxMapFileNew map;
    ASSERT_EQ(1, map.Open(Wide(path).c_str(), true));
    EXPECT_EQ(300000u, map.GetSize64());

    // Windows start at multiples of 64 KiB, but the two kinds choose differently. Offset 70000
    // lies 4464 bytes into the second block: the 64-bit window starts one block earlier, at 0, and
    // the 32-bit one at 65536. For 100000, deeper in the same block, both start at 65536.
    struct Case {
        uint64_t offset;
        uint64_t start64;
        uint64_t start32;
    } cases[] = {{0, 0, 0}, {65535, 0, 0}, {70000, 0, 65536}, {100000, 65536, 65536}, {299999, 262144, 262144}};
    for (const Case& c : cases) {
        const uint8_t* base = map.MapWindow64(c.offset);
        ASSERT_NE(nullptr, base) << c.offset;
        EXPECT_EQ(c.start64, map.GetWindowStart()) << c.offset;
        // A window spans 128 KiB unless the file ends first: from 262144 it has 300000 - 262144 =
        // 37856 bytes.
        EXPECT_EQ(std::min<uint64_t>(131072, 300000 - c.start64), map.GetWindowLength());
        uint8_t b = 0;
        EXPECT_EQ(1, map.ReadByte64(&b, c.offset));
        EXPECT_EQ(uint8_t(text[c.offset]), b);
        // Both kinds share the map's one current window, so GetWindowStart now answers for this
        // call and no longer for the 64-bit one.
        ASSERT_NE(nullptr, map.MapWindow32(static_cast<uint32_t>(c.offset)));
        EXPECT_EQ(c.start32, map.GetWindowStart()) << c.offset;
        EXPECT_EQ(1, map.ReadByte32(&b, static_cast<uint32_t>(c.offset)));
        EXPECT_EQ(uint8_t(text[c.offset]), b);
    }
    uint8_t b;
    EXPECT_EQ(nullptr, map.MapWindow64(300000)) << "past the end";
    EXPECT_EQ(0, map.ReadByte64(&b, 300000));

    std::vector<uint8_t> out(300000);
    EXPECT_EQ(1, map.Copy64(out.data(), 0, 100000));
    EXPECT_EQ(0, std::memcmp(out.data(), text.data(), 100000));
    // 200001 bytes from 99999 end exactly at 300000 and exceed the 128 KiB of one window, so the
    // copy has to join several. One byte more than the file holds refuses the whole copy, as the
    // 299999 case below shows, while a length of 0 succeeds.
    EXPECT_EQ(1, map.Copy64(out.data(), 99999, 200001));
    EXPECT_EQ(0, std::memcmp(out.data(), text.data() + 99999, 200001));
    EXPECT_EQ(1, map.Copy32(out.data(), 12345, 150000));
    EXPECT_EQ(0, std::memcmp(out.data(), text.data() + 12345, 150000));
    EXPECT_EQ(0, map.Copy64(out.data(), 299999, 2)) << "a copy past the end is refused";
    EXPECT_EQ(1, map.Copy64(out.data(), 5, 0));

    // A view in mode 0 at 70,000 starts at 65,536.
    uint64_t size = 0, offset = 70000;
    uint32_t length = 0;
    // The offset goes in as a position in the file and comes back as a position in the view: 70000
    // - 65536 = 4464. It must be set again before each call.
    const uint8_t* view = map.GetView(&size, &offset, &length, false, 0, false);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(4464u, offset);
    EXPECT_EQ(65536u, length);
    EXPECT_EQ(uint8_t(text[70000]), view[offset]);
    // With the flags of this call the offset counts units of 16 bytes, so 12500 stands for byte
    // 200000. That byte is in block 3, which begins at 196608, and the view starts one block
    // lower, at 131072.
    offset = 200000 / 16;
    view = map.GetView(&size, &offset, &length, true, 1, true);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(131072u, map.GetViewStart()) << "odd 64 KiB block with even start moves down";
    EXPECT_EQ(131072u, length);
    EXPECT_EQ(200000u - 131072u, offset);
    EXPECT_EQ(uint8_t(text[200000]), view[offset]);
    // Past the end there is no view: never the view of another start.
    offset = 400000;
    // The preset 7 proves that a refused view writes the length as 0 and doesn't leave the old
    // value behind.
    length = 7;
    EXPECT_EQ(nullptr, map.GetView(&size, &offset, &length, false, 0, false));
    EXPECT_EQ(0u, length);
    offset = 70000;
    view = map.GetView(&size, &offset, &length, false, 0, false);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(uint8_t(text[70000]), view[offset]);

    EXPECT_EQ(1, map.Close());
    // The offset and length pointers may be null. After Close the size is again the all-bits value
    // that stands for no data.
    EXPECT_EQ(nullptr, map.GetView(&size, nullptr, nullptr, false, 0, false));
    EXPECT_EQ(~uint64_t(0), size);
}

TEST(MapFileNew, ShrunkFileFailsTheWindowRead)
{
    TempDir dir;
    std::string path = dir.write("s", Pattern(200000));
    tdxMapFileNew map;
    ASSERT_EQ(1, map.Open(Wide(path).c_str(), false));
    ASSERT_EQ(0, ::truncate(path.c_str(), 1000));
    uint8_t b;
    EXPECT_EQ(0, map.ReadByte64(&b, 150000));
    // Byte 500 still exists, but the window around it would need 128 KiB and the file has 1000
    // bytes. The window is refused as a whole and not handed out in part.
    EXPECT_EQ(nullptr, map.MapWindow64(500)) << "the window is no longer whole";
}

TEST(TextFile, CountsLines)
{
    TempDir dir;
    FakeFileOwner owner;
    // The line feeds sit on the last byte of the first 64 KiB and on the first byte of the third,
    // where a count made in blocks could lose or double one.
    std::string big(131073, 'x');
    big[65535] = '\n';
    big[131072] = '\n';
    // The count is the number of line feeds, plus one if the last byte is something else:
    // "a\nb\nc" has two and a rest, so 3, and "a\nb\nc\n" has three and no rest, also 3.
    struct Case {
        std::string bytes;
        uint32_t lines;
    } cases[] = {{"a\nb\nc", 3}, {"a\nb\nc\n", 3}, {"", 0}, {"\n", 1}, {"x", 1}, {big, 2},
                 // Line feeds only, past the point where a byte-wide counter would wrap.
                 {std::string(70000, '\n'), 70000}, {std::string(8161, '\n') + "z", 8162}};
    for (const Case& c : cases) {
        CTextFile file(&owner, 1, Wide(dir.write("c", c.bytes)).c_str());
        EXPECT_EQ(c.lines, file.CountLines(nullptr, nullptr)) << c.bytes.size();
    }
    CTextFile cached(&owner, 1, Wide(dir.write("d", "1\n2\n")).c_str());
    EXPECT_EQ(2u, cached.CountLines(nullptr, nullptr));
    // The file now has four lines, but the object keeps its first count. A caller that needs the
    // new number needs a new object.
    dir.write("d", "1\n2\n3\n4\n");
    EXPECT_EQ(2u, cached.CountLines(nullptr, nullptr)) << "counted once";

    for (const char* url : {"www.example.org/x", "http://h/x", "HTTPS://h/x"}) {
        CTextFile web(&owner, 1, Wide(url).c_str());
        EXPECT_EQ(0u, web.CountLines(nullptr, nullptr));
    }
    CTextFile missing(&owner, 1, Wide(dir.file("none")).c_str());
    EXPECT_EQ(0u, missing.CountLines(nullptr, nullptr));
    // A named pipe without a writer would block a plain open forever; folders are no files either.
    ASSERT_EQ(0, ::mkfifo(dir.file("pipe").c_str(), 0600));
    for (const char* name : {"pipe", ""}) {
        CTextFile odd(&owner, 1, Wide(dir.file(name)).c_str());
        EXPECT_EQ(0u, odd.CountLines(nullptr, nullptr)) << name;
    }
}

TEST(TextFile, MapsReadsAndCloses)
{
    TempDir dir;
    FakeFileOwner owner;
    CTextFile file(&owner, 2, Wide(dir.write("t", "abc\ndef")).c_str());
    EXPECT_EQ(0u, file.IsMapped());
    ASSERT_EQ(1, file.MapWholeFile(nullptr));
    EXPECT_EQ(1u, file.IsMapped());
    EXPECT_EQ(7u, file.GetSize());
    uint64_t size = 0;
    const uint8_t* data = file.GetData(&size, nullptr, nullptr, 0);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0, std::memcmp(data, "abc\ndef", 7));
    uint8_t b = 0;
    // The argument is the position after the wanted byte, so 7 reads index 6. Position 8 lies past
    // the end, and 0 has no byte before it.
    EXPECT_EQ(1, file.ReadByteBefore(7, &b));
    EXPECT_EQ('f', b);
    EXPECT_EQ(0, file.ReadByteBefore(8, &b));
    EXPECT_EQ(0, file.ReadByteBefore(0, &b));
    file.Close(true);
    EXPECT_EQ(0u, file.IsMapped());
    EXPECT_EQ(nullptr, file.GetData(&size, nullptr, nullptr, 0));

    // The same file was mapped with a null argument above; with a flag that holds 1 the call
    // returns 0 and whole-file access stays off.
    uint32_t windowed = 1;
    EXPECT_EQ(0, file.MapWholeFile(&windowed));
    EXPECT_EQ(0u, file.IsWholeFileAccess());
}

TEST(TextFile, IndexFileRecords)
{
    TempDir dir;
    FakeFileOwner owner;
    // Set before the index name is made, so that a name built from TMPDIR falls into the test's
    // own folder.
    tdxtest::ScopedEnv tmp("TMPDIR", dir.path().c_str());
    CTextFile file(&owner, 1, Wide(dir.write("t", "x")).c_str());
    EXPECT_EQ(0, file.CreateIndexFile()) << "no index path yet";
    ASSERT_EQ(1, file.CreateIndexName());
    ASSERT_EQ(1, file.CreateIndexFile());
    // Of the eight words, 1 to 7 are stored, so a record takes 28 bytes. Writing record 3 first
    // makes the file 4 * 28 = 112 bytes long, which is also why reading record 4 fails.
    uint32_t rec[8] = {99, 1, 2, 3, 4, 5, 6, 0x01020304};
    ASSERT_EQ(1, file.WriteIndexRecord(3, rec));
    wxString path = file.GetIndexFilePath();
    struct stat st {};
    ASSERT_EQ(0, ::stat(path.fn_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u) << "the index file is private";
    EXPECT_EQ(4 * 28, wxFileName::GetSize(path).GetValue()) << "records 1 and 2 were filled with zeros";
    uint32_t back[8] = {};
    ASSERT_EQ(1, file.ReadIndexRecord(3, back));
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(rec[i], back[i]);
    EXPECT_EQ(0u, back[0]) << "word 0 is not stored";
    ASSERT_EQ(1, file.ReadIndexRecord(2, back));
    EXPECT_EQ(0u, back[7]);
    EXPECT_EQ(0, file.ReadIndexRecord(4, back));
    // Closing deletes the file, so the path was fetched earlier to look for it afterwards. A
    // second close finds nothing to close and returns 0.
    EXPECT_EQ(1, file.CloseIndexFile());
    EXPECT_FALSE(wxFileExists(path));
    EXPECT_EQ(0, file.CloseIndexFile());
}

TEST(MapFile, ErrorMessagesGoToTheReporter)
{
    // The reporter lambda captures nothing and can still write to these because they are static.
    static wxString s_text, s_caption;
    tdxSetErrorReporter([](const wxString& text, const wxString& caption) {
        s_text = text;
        s_caption = caption;
    });
    tdxMapFileNew map;
    map.ShowErrorMessage(ENOENT);
    EXPECT_EQ("pathname points to an empty string or to the name of a file that does not exist.", s_text);
    EXPECT_EQ("Tandemix File Error!", s_caption);
    // The run of 42 blanks is part of the message texts, and a text without it would fail the
    // test.
    const wxString gap(' ', 42);
    EXPECT_TRUE(tdxMapErrorText(EACCES).Contains("for reading." + gap + "Or MAP_SHARED  was requested"));
    EXPECT_TRUE(tdxMapErrorText(EOVERFLOW).Contains("to the file," + gap + "or the file serial number"));
    EXPECT_TRUE(tdxMapErrorText(ENOSPC).empty());
    // Takes the reporter out again, so later tests in this process don't write into these strings.
    tdxSetErrorReporter(nullptr);
}

TEST(TextFile, CancelledCountCountsAgainNextTime)
{
    TempDir dir;
    // Declared first and so destroyed last: the application is still installed while the progress
    // object and the owner go away.
    tdxtest::FakeApp app;
    tdxtest::FakeOwner owner;
    CTextFile file(&owner, 1, Wide(dir.write("n", "1\n2\n3\n")).c_str());
    tdxProgress progress(&owner);
    progress.Start(6, "", 0);
    // The stop is raised before the count begins, so the count gives up and returns 0 with the
    // cancelled flag set. That 0 must not be kept as the cached count, or the next call would
    // answer 0 instead of 3.
    app.SetStopFlag(owner.GetProgressJobId(), true);
    app.m_nStopCounter.fetch_add(1);
    uint32_t cancelled = 0;
    EXPECT_EQ(0u, file.CountLines(&progress, &cancelled));
    EXPECT_EQ(1u, cancelled);
    EXPECT_EQ(3u, file.CountLines(nullptr, nullptr));
}

TEST(TextFile, CloseWithItsModelDropsTheModel)
{
    TempDir dir;
    // The page hands out its facade through GetFacade, which gives the file a way to reach the
    // model it may have to drop.
    struct PageWithFacade : FakeFileOwner {
        CMainTextWrapper facade{this};
        CMainTextWrapper* GetFacade() override { return &facade; }
    } owner;
    owner.facade.CreateModel(0, 0);
    ASSERT_TRUE(owner.facade.HasModel());
    CTextFile file(&owner, 1, Wide(dir.write("m", "x")).c_str());
    file.Close(true);
    EXPECT_TRUE(owner.facade.HasModel()) << "the model does not hold this file";
    // Both conditions are needed to drop the model: the file is marked as held by it, and Close
    // gets true. Close(false) keeps the model but still clears the mark, so the mark is set again
    // before the last call.
    file.SetInModel(1);
    file.Close(false);
    EXPECT_TRUE(owner.facade.HasModel());
    EXPECT_EQ(0u, file.GetInModel());
    file.SetInModel(1);
    file.Close(true);
    EXPECT_FALSE(owner.facade.HasModel());
    EXPECT_EQ(0u, file.GetInModel());
}

TEST(ReadOnlyFile, OpensNamesAsTheMapsDo)
{
    // The byte comparer's reader takes the same file names as the maps, non-ASCII ones too.
    TempDir dir;
    FakeFileOwner owner;
    // The name holds a two-byte and a three-byte UTF-8 character, so a reader that converted names
    // one byte at a time would miss the file.
    std::string path = dir.write("caf\xC3\xA9-\xE2\x82\xAC", "abc");
    tdxMapFile map(&owner, Wide(path).c_str());
    ASSERT_EQ(1, map.Open(false));
    tdxReadOnlyFile file;
    ASSERT_TRUE(file.Open(Wide(path).c_str()));
    EXPECT_EQ(3u, file.GetSize());
    uint8_t b = 0;
    EXPECT_TRUE(file.ReadByte(2, &b));
    EXPECT_EQ('c', b);
}
