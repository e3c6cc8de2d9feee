/*
 * Checks where trace output goes for each value of the global g_nDebugTraceFlags, by capturing
 * stdout and reading the log from the working folder. The flags and the working folder are shared
 * by the whole process, so the fixture sets the folder before each test and puts both back
 * afterwards. Each capture must be fetched before the next one starts.
 */
#include "options/tdxDebugTrace.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

std::string ReadTrace(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs in a private working folder, where "debug.log" goes.
class DebugTraceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old = fs::current_path();
        fs::current_path(m_dir.path());
    }
    void TearDown() override
    {
        // Leaves the folder before m_dir is destroyed, so the process does not stay in a removed
        // directory.
        fs::current_path(m_old);
        g_nDebugTraceFlags = 1;
    }
    std::string Log() const { return ReadTrace(m_dir.file("debug.log")); }

    tdxtest::TempDir m_dir;
    fs::path m_old;
};

TEST_F(DebugTraceTest, FlagsChooseTheOutputs)
{
    // Bit 1 sends output to stdout and bit 2 to the log, so 3 does both and 0 neither. DebugTrace
    // heeds bit 1 alone, which is why "trace" is never expected in the log.
    struct { int flags; bool bStdout; bool bLog; } cases[] = {
        {1, true, false}, {2, false, true}, {3, true, true}, {0, false, false},
    };
    for (const auto& c : cases) {
        // WriteDebugLog appends, so a log from the case before would spoil both the content and
        // the existence check.
        fs::remove(m_dir.file("debug.log"));
        g_nDebugTraceFlags = c.flags;
        CaptureStdout();
        DebugTrace("trace");
        WriteDebugLog("one");
        WriteDebugLog("two");
        std::string out = GetCapturedStdout();
        std::string expectOut = std::string(c.flags & 1 ? "trace\n" : "") + (c.bStdout ? "one\ntwo\n" : "");
        EXPECT_EQ(out, expectOut) << c.flags;
        EXPECT_EQ(fs::exists(m_dir.file("debug.log")), c.bLog) << c.flags;
        if (c.bLog) {
            EXPECT_EQ(Log(), "one\ntwo\n");
            // The log must be readable and writable by its owner only.
            EXPECT_EQ(fs::status(m_dir.file("debug.log")).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write);
        }
    }
}

TEST_F(DebugTraceTest, LogNeverFollowsALink)
{
    std::string target = m_dir.write("target", "keep\n");
    fs::create_symlink(target, m_dir.file("debug.log"));
    g_nDebugTraceFlags = 2;
    WriteDebugLog("planted");
    // The link's target must keep its text: the log line is dropped, not written through the link.
    EXPECT_EQ(ReadTrace(target), "keep\n");
}

TEST_F(DebugTraceTest, TraceFWritesWhateverTheFlags)
{
    g_nDebugTraceFlags = 0;
    CTraceLocation where{"options", 7};
    CaptureStdout();
    where.DebugTraceF("%d items", 3);
    where.DebugTraceF(wxString("%s and %d"), "narrow", 4);
    where.DebugTraceF(std::string(600, 'x').c_str());
    // Of the 600 characters 511 come out, so the message is cut there, while the location prefix
    // and the newline are kept whole.
    std::string out = GetCapturedStdout();
    EXPECT_EQ(out, "options:7 - 3 items\noptions:7 - narrow and 4\noptions:7 - "
                       + std::string(511, 'x') + "\n");
}

TEST_F(DebugTraceTest, TimerReportsWholeSeconds)
{
    CaptureStdout();
    { CDebugTimer timer("Load"); }
    std::string out = GetCapturedStdout();
    // A second boundary may fall inside the block.
    EXPECT_TRUE(out == "Time in Load: 0\n" || out == "Time in Load: 1\n") << out;
    // With the flags at 0 the timer must print nothing, unlike DebugTraceF.
    g_nDebugTraceFlags = 0;
    CaptureStdout();
    { CDebugTimer timer("Quiet"); }
    EXPECT_EQ(GetCapturedStdout(), "");
}

} // namespace
