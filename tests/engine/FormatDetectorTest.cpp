// Text format detection on small samples.
#include "FileLayerFakes.h"
#include "engine/file/CTextFile.h"
#include "engine/file/CTextFormatDetector.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Feeds small byte samples and two temporary files to the format detector and compares the format
// code and the LF flag with expected values. Table samples go through DetectBytes, which builds a
// new detector for each one, while the validity test calls IsValidUtf8 directly. The file test
// needs a mapped CTextFile first, because detection before mapping yields tfcNoData.
struct DetectCase {
    const char* name;
    std::string bytes;
    uint32_t code;
    // Expected LF flag; 7 is the value the test preloads, so an expected 7 means that Detect
    // leaves the flag untouched.
    uint8_t lf;
};

// Takes the bytes as ints so that zeros and values above 127 can be listed; a plain literal would
// end at its first NUL.
std::string B(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

uint32_t DetectBytes(const std::string& bytes, uint8_t* lf)
{
    CTextFormatDetector d;
    d.SetData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The count is capped at 65534 while SetData still receives the full size.
    return d.Detect(static_cast<uint32_t>(std::min<size_t>(bytes.size(), 65534)), lf);
}

} // namespace

TEST(FormatDetector, Table)
{
    std::string latin(200, 'a');
    // 205 bytes whose only LF is the last one, so the result is tfcAnsi with flag 0; the shorter
    // Latin-1 case has text after its LF and gives tfcMac with 1.
    latin += "caf\xE9\n";
    const DetectCase cases[] = {
        {"empty", "", tfcNoData, 7},
        {"LF", "abc\nabc", tfcMac, 1},
        {"CR LF", "abc\r\nabc", tfcAnsi, 0},
        {"one final LF", "abc\n", tfcAnsi, 0},
        {"lone CR", "abc\rabc", tfcMac, 0},
        {"final CR", "abc\r", tfcMac, 0},
        {"no line end", "abcdef", tfcAnsi, 0},
        {"LE BOM", B({0xFF, 0xFE, 'a', 0, '\n', 0}), tfcUnicode, 1},
        {"LE BOM odd size", B({0xFF, 0xFE, 'a', '\n', 'b'}), tfcMac, 1},
        {"BE BOM LF", B({0xFE, 0xFF, 0, 'a', 0, '\n', 0, 'b'}), tfcUnicodeMac, 0},
        {"BE BOM CR LF", B({0xFE, 0xFF, 0, 'a', 0, '\r', 0, '\n', 0, 'b'}), tfcUnicode, 0},
        {"LE no BOM", B({'a', 0, '\n', 0, 'b', 0}), tfcUnicode, 0},
        {"LE no BOM CR LF", B({'a', 0, '\r', 0, '\n', 0, 'b', 0}), tfcUnicode, 0},
        {"declaration LF", "<meta charset=UTF-8>\nline\n", tfcUtf8Mac, 1},
        {"declaration CR LF", "<?xml encoding=\"utf-8\"?>\r\nx\r\n", tfcUtf8, 0},
        {"declaration after NUL", std::string("x\ny\0charset=utf-8\n", 18), tfcMac, 1},
        {"two-byte sequence", "caf\xC3\xA9\nabc\n", tfcUtf8Mac, 1},
        {"sequence with FF", "caf\xC3\xA9\nab\xFF\n", tfcMac, 1},
        {"Latin-1", "caf\xE9\nx", tfcMac, 1},
        {"Latin-1, LF ends the sample", latin, tfcAnsi, 0},
        {"three-byte", "\xE2\x82\xAC 5\r\n", tfcUtf8, 0},
    };
    for (const DetectCase& c : cases) {
        uint8_t lf = 7;
        EXPECT_EQ(c.code, DetectBytes(c.bytes, &lf)) << c.name;
        EXPECT_EQ(c.lf, lf) << c.name;
    }
}

TEST(FormatDetector, Utf8Validity)
{
    struct Case {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\x80", true},         // overlong forms pass this test
        {"\xED\xA0\x80", true},     // so do surrogates
        {"\x80", false},
        {"\xE2\x82", false},        // runs past the data
        {"\xC3(", false},
        {"\xFE", false},
    };
    for (const Case& c : cases) {
        CTextFormatDetector d;
        d.SetData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(c.valid, d.IsValidUtf8(static_cast<uint32_t>(c.bytes.size()))) << c.bytes;
    }
    // Only n sequences are walked.
    std::string s = "ab\x80";
    CTextFormatDetector d;
    d.SetData(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    // The two sequences are a and b; asking for a third reaches the stray continuation byte.
    EXPECT_TRUE(d.IsValidUtf8(2));
    EXPECT_FALSE(d.IsValidUtf8(3));
    // A sample shorter than the file ends the walk at its last byte, never beyond it.
    std::string sample = "\xE2\x82\xAC" + std::string(8, '\xFF');
    // The file size is given as 1000 but the sample as 3 bytes. The 0xFF bytes behind the sample
    // would turn the result false if the walk read past it.
    d.SetData(reinterpret_cast<const uint8_t*>(sample.data()), 1000, 3);
    EXPECT_TRUE(d.IsValidUtf8(100));
}

TEST(FormatDetector, DetectsFilesFromTheirSample)
{
    tdxtest::TempDir dir;
    tdxtest::FakeFileOwner owner;
    // Seven-bit for the whole sample, UTF-8 further on: the detector sees 8-bit text.
    std::string text(70000, 'a');
    // Puts an LF at 99, 199 and so on up to 69999, so the accented line starts at offset 70000.
    for (size_t i = 99; i < text.size(); i += 100)
        text[i] = '\n';
    text += "\xC3\xA9t\xC3\xA9\n";
    CTextFile file(&owner, 1, tdxtest::Wide(dir.write("late", text)).c_str());
    CTextFormatDetector d;
    EXPECT_EQ(tfcNoData, d.DetectFile(&file)) << "not mapped yet";
    ASSERT_EQ(1, file.MapWholeFile(nullptr));
    EXPECT_EQ(tfcMac, d.DetectFile(&file));
    EXPECT_EQ(1, file.GetLfOnly());
    // The right side is 0 when the data pointer is set, so this checks that the file is still
    // mapped after detection.
    EXPECT_EQ(0u, file.GetWholeFileMap().GetData(nullptr) == nullptr ? 1u : 0u);

    CTextFile empty(&owner, 1, tdxtest::Wide(dir.write("e", "")).c_str());
    // Mapping an empty file succeeds, so the tfcNoData below comes from the missing bytes and not
    // from a failed mapping.
    ASSERT_EQ(1, empty.MapWholeFile(nullptr));
    EXPECT_EQ(tfcNoData, d.DetectFile(&empty));
    EXPECT_EQ(tfcNoData, d.DetectFile(nullptr));
}
