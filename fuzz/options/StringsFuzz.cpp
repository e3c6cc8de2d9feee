// The text helpers cut and clean text from outside (folder listings of servers, paths). Fed any
// text with any counts, each must stay inside its buffers, agree with a plain reference, and
// give the same answer in its narrow and its wide form.
#include "FuzzSupport.h"

#include "options/tdxStrings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string>
#include <vector>

using tdxfuzz::Check;

namespace {

constexpr size_t kMaxInput = 4096;

// A C string in a heap block of exactly its size, so a read or write past it is seen.
template <typename CH>
std::vector<CH> CString(const std::basic_string<CH>& str)
{
    std::vector<CH> buf(str.begin(), str.end());
    buf.push_back(0);
    return buf;
}

template <typename CH>
std::basic_string<CH> UpToNul(const std::basic_string<CH>& str)
{
    return str.substr(0, std::min(str.size(), str.find(CH(0))));
}

bool IsAscii(const std::string& str)
{
    return std::all_of(str.begin(), str.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Both forms of one helper on one text; the wide text has one unit per byte.
struct stResults {
    std::vector<std::wstring> texts;
    std::vector<int> counts;

    bool operator==(const stResults&) const = default;
};

template <typename CH>
stResults Run(const std::basic_string<CH>& strText, CH c, CH cTo, int n, bool bWithUpper)
{
    using STR = std::basic_string<CH>;
    stResults r;
    auto keep = [&](const CH* psz, size_t nUnits) {
        r.texts.emplace_back(psz, psz + nUnits);
    };
    const STR strC = UpToNul(strText);

    // Lower and upper case: exactly the first n units, within a block of that many.
    const int nCase = std::clamp(n, -3, static_cast<int>(strText.size()) + 1);
    {
        std::vector<CH> buf = CString(strText);
        StrLowerN(buf.data(), nCase);
        keep(buf.data(), buf.size());
        for (size_t i = static_cast<size_t>(std::max(nCase, 0)); i < buf.size(); ++i)
            Check(buf[i] == (i < strText.size() ? strText[i] : CH(0)), "lower case stops at n");
    }
    if (bWithUpper) {
        std::vector<CH> buf = CString(strText);
        StrUpperN(buf.data(), nCase);
        keep(buf.data(), buf.size());
        for (size_t i = static_cast<size_t>(std::max(nCase, 0)); i < buf.size(); ++i)
            Check(buf[i] == (i < strText.size() ? strText[i] : CH(0)), "upper case stops at n");
    }
    {
        std::vector<CH> buf = CString(strText);
        Check(StrRemoveChar(buf.data(), c) == buf.data(), "remove gives the text");
        STR strWant = strC;
        if (c != 0)
            std::erase(strWant, c);
        Check(STR(buf.data()) == strWant, "remove drops every c before the terminator");
        keep(buf.data(), strWant.size());
    }
    {
        // The destination holds the limit and the terminator, no more.
        const int nMax = std::clamp(n, -1, 300);
        std::vector<CH> src = CString(strText);
        std::vector<CH> dest(static_cast<size_t>(std::max(nMax, 0)) + 1, CH('#'));
        Check(CopyUntil(dest.data(), src.data(), c, nMax) == dest.data(), "copy gives the destination");
        STR strWant = strC.substr(0, std::min(strC.size(), strC.find(c)));
        strWant = strWant.substr(0, static_cast<size_t>(std::max(nMax, 0)));
        Check(STR(dest.data()) == strWant, "copy takes the units up to the delimiter or the limit");
        keep(dest.data(), strWant.size());
    }
    {
        const std::vector<CH> buf = CString(strText);
        const int nCount = StrCountChar(buf.data(), c, n);
        const STR strHead = strC.substr(0, static_cast<size_t>(std::max(n, 0)));
        Check(nCount == (c == 0 ? 0 : static_cast<int>(std::count(strHead.begin(), strHead.end(), c))),
              "count of c among the first n units");
        r.counts.push_back(nCount);

        const int nFound = StrFindNthChar(buf.data(), c, n);
        int nWant = -1;
        if (n >= 1 && c != 0)
            for (size_t i = 0, nSeen = 0; i < strC.size(); ++i)
                if (strC[i] == c && ++nSeen == static_cast<size_t>(n)) {
                    nWant = static_cast<int>(i);
                    break;
                }
        Check(nFound == nWant, "position of the nth c");
        r.counts.push_back(nFound);
    }
    {
        STR str = strText;
        const int nLeft = TrimLeftBlanks(str);
        const size_t nFirst = std::min(strText.size(), strText.find_first_not_of(STR{CH(' '), CH('\t')}));
        Check(nLeft == static_cast<int>(nFirst) && str == strText.substr(nFirst), "left trim");
        r.counts.push_back(nLeft);
        str = strText;
        const int nRight = TrimRightBlanks(str);
        const size_t nLast = strText.find_last_not_of(STR{CH(' '), CH('\t'), CH('\r'), CH('\n')});
        const size_t nKeep = nLast == STR::npos ? 0 : nLast + 1;
        Check(nRight == static_cast<int>(strText.size() - nKeep) && str == strText.substr(0, nKeep),
              "right trim");
        r.counts.push_back(nRight);
    }
    {
        STR str = strText;
        const int nReplaced = StrReplaceChar(str, c, cTo);
        STR strWant = strText;
        std::replace(strWant.begin(), strWant.end(), c, cTo);
        Check(str == strWant && nReplaced == static_cast<int>(std::count(strText.begin(), strText.end(), c)),
              "replace every from");
        r.counts.push_back(nReplaced);
        keep(str.data(), str.size());
        str = strText;
        const int nErased = StrEraseChar(str, c);
        Check(str.find(c) == STR::npos && nErased == static_cast<int>(strText.size() - str.size()),
              "erase every c");
        r.counts.push_back(nErased);
    }
    return r;
}

bool IsSeparator(wchar_t c)
{
    return c == L'/' || c == L'\\';
}

// A path relative to a base: empty (outside), "." (the base itself), or the rest of the path
// after the base and one separator, without separators at its end.
void CheckRelativePath(const std::wstring& strBase, const std::wstring& strPath)
{
    const std::wstring strRel = MakeRelativePath(strBase, strPath);
    std::wstring strPathTrim = strPath;
    while (!strPathTrim.empty() && IsSeparator(strPathTrim.back()))
        strPathTrim.pop_back();
    Check(MakeRelativePath(strPath, strPath) == L".", "a path is itself relative to itself");
    if (strRel.empty() || strRel == L".")
        return;
    Check(!IsSeparator(strRel.back()), "a relative path ends in no separator");
    Check(strRel.size() < strPath.size() && strPathTrim.size() >= strRel.size() &&
              strPathTrim.compare(strPathTrim.size() - strRel.size(), strRel.size(), strRel) == 0,
          "a relative path is the end of the path");
    const size_t nHead = strPathTrim.size() - strRel.size();
    Check(nHead >= 1 && IsSeparator(strPathTrim[nHead - 1]), "a separator stands before it");
    std::wstring strBaseTrim = strBase;
    while (!strBaseTrim.empty() && IsSeparator(strBaseTrim.back()))
        strBaseTrim.pop_back();
    Check(nHead - 1 == strBaseTrim.size(), "the base is what stands before it");
    for (size_t i = 0; i < strBaseTrim.size(); ++i)
        Check(std::towlower(static_cast<wint_t>(strBaseTrim[i])) ==
                  std::towlower(static_cast<wint_t>(strPath[i])),
              "the path begins with the base, case ignored");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > kMaxInput)
        return 0;
    // Three bytes of parameters: the character, the replacement and a signed count.
    const char c = static_cast<char>(data[0]);
    const char cTo = static_cast<char>(data[1]);
    const int n = static_cast<int8_t>(data[2]) * 3;
    const std::string strText(reinterpret_cast<const char*>(data + 3), size - 3);
    std::wstring strWide;
    for (unsigned char u : strText)
        strWide.push_back(static_cast<wchar_t>(u));

    const stResults narrow = Run(strText, c, cTo, n, true);
    // Beyond ASCII the wide forms see other characters (0x80-0xFF are not a byte's own
    // values there), and their upper case follows the locale.
    const bool bAscii = IsAscii(strText) && static_cast<unsigned char>(c) < 0x80 &&
                        static_cast<unsigned char>(cTo) < 0x80;
    const stResults wide = Run(strWide, static_cast<wchar_t>(static_cast<unsigned char>(c)),
                               static_cast<wchar_t>(static_cast<unsigned char>(cTo)), n, bAscii);
    if (bAscii)
        Check(narrow == wide, "narrow and wide forms agree");

    // Wide texts with code points of every size: the text split at its first line feed
    // into a base and a path, each pair of bytes one character.
    const size_t nSplit = std::min(strText.size(), strText.find('\n'));
    auto widen = [](const std::string& str) {
        std::wstring w;
        for (size_t i = 0; i + 1 < str.size(); i += 2)
            w.push_back(static_cast<wchar_t>((static_cast<unsigned char>(str[i]) << 8) |
                                             static_cast<unsigned char>(str[i + 1])));
        if (str.size() % 2)
            w.push_back(static_cast<wchar_t>(static_cast<unsigned char>(str.back())));
        return w;
    };
    CheckRelativePath(strWide.substr(0, nSplit), strWide.substr(std::min(strWide.size(), nSplit + 1)));
    CheckRelativePath(widen(strText.substr(0, nSplit)), widen(strText.substr(std::min(strText.size(), nSplit + 1))));
    return 0;
}
