// A compared file's bytes become the model's UTF-8 lines under the detected format and under
// each pane encoding. Checked per load: the line count and each line's TABs, CR flag and
// text against a plain split of the bytes and reference readers of the encodings; the
// file read in pieces through the buffer decoder and the bytes loaded from memory through
// the per-character converters give the same lines; every converted text is valid UTF-8;
// a 16-bit file of odd size fails.
#include "LoadFuzzSupport.h"

#include "engine/EngineHostFake.h"
#include "engine/file/CTextFile.h"
#include "engine/file/CTextFormatDetector.h"
#include "engine/model/TextModel.h"
#include "engine/file/tdxCharConv.h"
#include "engine/file/tdxEbcdic.h"

#include <string>
#include <vector>

namespace {

using Owner = tdxtest::HostPage;

struct Line {
    std::string text;
    uint32_t tabs;
    uint8_t flags;
};

std::vector<Line> LinesOf(CText3ModeResultWrapper& m, uint8_t f)
{
    std::vector<Line> v;
    const int32_t count = m.GetLineCount(f);
    // A load that succeeds leaves the slot loaded, with its list head, even without a line.
    if (count < 0 || !m.GetLineList(f))
        tdxfuzz::Fail("a load without its list", -1);
    for (int32_t n = 1; n <= count; ++n) {
        stTextLine* p = m.GetLineNode(f, n, true);
        if (!p || !p->m_pText || p->m_pText[p->m_nLength] != 0)
            tdxfuzz::Fail("line text missing or not terminated", -1);
        v.push_back({std::string(p->m_pText, p->m_nLength), p->m_nTabs, p->m_nFlags});
        if (n < count ? p->m_pNext != m.GetLineNode(f, n + 1, true) : p->m_pNext != nullptr)
            tdxfuzz::Fail("list and line array disagree", -1); // the list and the line array disagree
    }
    return v;
}

// The lines the loader must give: split on LF units, and in the CR classes on a CR unit no
// LF follows (whose text then gets an LF); the units after the last line end, if any, are
// the last line. A final line end starts no line, and units that convert to nothing (a
// byte-order mark) are a line only after other lines.
std::vector<Line> Expected(const uint8_t* d, size_t n, uint32_t code, bool& bom)
{
    const unsigned step = tdxFormatStep(code);
    const bool crEnds = code == 3 || code == 4 || code == 5 || code == 7;
    bom = false;
    if ((code == 2 || code == 5) && n >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) {
        bom = true;
        d += 3;
        n -= 3;
    }
    auto unit = [&](size_t i) -> unsigned {
        if (step == 1)
            return d[i];
        return code == 4 ? unsigned(d[i]) << 8 | d[i + 1] : unsigned(d[i + 1]) << 8 | d[i];
    };
    auto text = [&](const uint8_t* p, size_t len) -> std::string {
        switch (code) {
        case 1:
        case 4:
            return tdxfuzz::RefUtf16(p, len, code == 4);
        case 2:
        case 5:
            return std::string(reinterpret_cast<const char*>(p), len);
        case 7:
            return tdxfuzz::RefTable(p, len, kEbcdicToLatin1);
        default:
            return tdxfuzz::RefHybrid(p, len); // the system charset of a UTF-8 system
        }
    };
    std::vector<Line> lines;
    size_t start = 0;
    uint32_t tabs = 0;
    bool cr = false;
    for (size_t i = 0; i + step <= n; i += step) {
        const unsigned c = unit(i);
        tabs += c == '\t';
        cr = cr || c == '\r';
        const bool lone = crEnds && c == '\r' && (i + 2 * step > n || unit(i + step) != '\n');
        if (c == '\n' || lone) {
            std::string t = text(d + start, i + step - start);
            if (lone)
                t += '\n';
            // The LF after a lone CR is the loader's: the line is marked so a save leaves it out.
            lines.push_back({t, tabs, uint8_t((cr ? TL_HAS_CR : 0) | (lone ? TL_LF_ADDED : 0))});
            start = i + step;
            tabs = 0;
            cr = false;
        }
    }
    if (n - start >= step) {
        std::string t = text(d + start, n - start);
        // The OEM charset (no reference here) gives every byte a character.
        if (!t.empty() || !lines.empty() || code == 6)
            lines.push_back({t, tabs, uint8_t(cr ? TL_HAS_CR : 0)});
    }
    return lines;
}

void Dump(const char* what, const std::string& text)
{
    std::fprintf(stderr, "%s:", what);
    for (unsigned char c : text)
        std::fprintf(stderr, " %02X", c);
    std::fprintf(stderr, "\n");
}

void Check(const std::vector<Line>& got, const std::vector<Line>& want, uint32_t code)
{
    if (got.size() != want.size())
        tdxfuzz::Fail("line count", long(got.size()));
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i].tabs != want[i].tabs || got[i].flags != want[i].flags)
            tdxfuzz::Fail("TAB count or CR flag", long(i));
        // The OEM charset has no reference here: its texts are only compared between the
        // two ways of loading.
        if (code != 6 && got[i].text != want[i].text) {
            Dump("loaded", got[i].text);
            Dump("expected", want[i].text);
            tdxfuzz::Fail("line text", long(i));
        }
        if (code != 2 && code != 5 && !tdxfuzz::IsValidUtf8(got[i].text))
            tdxfuzz::Fail("converted text is not UTF-8", long(i));
    }
}

bool Same(const std::vector<Line>& a, const std::vector<Line>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text || a[i].tabs != b[i].tabs || a[i].flags != b[i].flags) {
            Dump("decoder", a[i].text);
            Dump("per character", b[i].text);
            return false;
        }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tdxfuzz::Setup();
    tdxCharConv::SetSystemCharset("");
    if (tdxCharConv::GetSystemCharset() != "UTF-8")
        tdxCharConv::SetSystemCharset("UTF-8"); // the references read 8-bit text as on a UTF-8 system
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t inputSize)
{
    if (inputSize > 65536)
        return 0;
    // A first byte FA repeats the rest into a file with lines longer than the line buffer;
    // FB FB into one read in more than one piece (slow: kept rare).
    const uint8_t* data = input;
    size_t size = inputSize;
    std::string stretched;
    const bool pieces = inputSize >= 3 && input[0] == 0xFB && input[1] == 0xFB;
    if ((inputSize >= 2 && input[0] == 0xFA) || pieces) {
        stretched = tdxfuzz::Repeated(input, inputSize, pieces ? 2 : 1, pieces ? (size_t(1) << 20) + 5000 : 70000);
        data = reinterpret_cast<const uint8_t*>(stretched.data());
        size = stretched.size();
    }
    tdxfuzz::WriteInput(data, size);
    const std::string path = tdxfuzz::InputPath();
    const std::wstring wpath(path.begin(), path.end());

    Owner decoder, perChar;
    perChar.m_bPerChar = true; // the loader calls the converters once per character
    CTextFile file(&decoder, 1, wpath.c_str());
    if (file.MapWholeFile(nullptr) != 1)
        tdxfuzz::Fail("file cannot be mapped", -1);
    CTextFormatDetector detector;
    uint32_t detected = detector.DetectFile(&file);
    if (detected == tfcNoData)
        detected = tfcAnsi; // as the page stores it
    file.Close(false);

    // One model per way of loading, reloaded for every code: nodes are reused in order.
    // The file goes into a slot of a three-way model (slot 1 keeps its texts of the load
    // before for slot 2).
    CText3ModeResultWrapper fromFile(&decoder, 1), fromMemory(&perChar, 0);
    const uint8_t slot = uint8_t(inputSize % 3 == 2 ? 3 : inputSize % 3); // slot 2 is only copied into
    // A stretched file is loaded under a few codes only (one of many pieces under its own
    // and the two that split lines at a lone CR), to keep each input fast.
    const std::vector<uint32_t> codes = pieces             ? std::vector<uint32_t>{detected, 3, 4}
                                        : !stretched.empty() ? std::vector<uint32_t>{detected, 1, 3, 5}
                                                                 : std::vector<uint32_t>{detected, 0, 1, 2, 3, 4, 5, 6, 7};
    for (uint32_t code : codes) {
        tdxfuzz::Context() = long(code);
        file.SetFormat(code);
        const int rFile = fromFile.LoadFile(slot, &file);
        const int rMemory = fromMemory.LoadData(0, data, size, code);
        if (tdxFormatStep(code) == 2 && (size & 1)) {
            if (rFile != -1 || rMemory != -1)
                tdxfuzz::Fail("odd-sized 16-bit file loaded", code);
            continue;
        }
        if (rFile != 0 || rMemory != 0)
            tdxfuzz::Fail("load failed", code);
        bool bom = false;
        const std::vector<Line> want = Expected(data, size, code, bom);
        const std::vector<Line> a = LinesOf(fromFile, slot), b = LinesOf(fromMemory, 0);
        Check(a, want, code);
        if (!Same(a, b))
            tdxfuzz::Fail("file and memory loads differ", code);
        if (fromFile.HasBom(slot) != uint8_t(bom) || fromMemory.HasBom(0) != uint8_t(bom))
            tdxfuzz::Fail("BOM flag", code);
        if (code == 2) {
            // Valid UTF-8 or not, the copy class gives back the bytes after the mark exactly.
            std::string all;
            for (const Line& l : a)
                all += l.text;
            const std::string bytes = size ? std::string(reinterpret_cast<const char*>(data), size) : "";
            if (all != bytes.substr(bom ? 3 : 0))
                tdxfuzz::Fail("copy class changed bytes", code);
        }
    }
    return 0;
}
