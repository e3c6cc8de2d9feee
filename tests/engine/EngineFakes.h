#pragma once
// Small stand-ins for the compare page and the application.
#include "EngineHostFake.h"
#include "engine/support/tdxProgress.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace tdxtest {

// A compare page with a session; converters decode Latin-1 (one byte to one
// character) and reject the byte 0xFF, enough to drive the loader.
class FakeOwner : public HostPage {
public:
    FakeOwner() : HostPage(3, 7) { m_bPerChar = true; }

    int ConvertCharToUtf8(const uint8_t*& src, const uint8_t* end, uint8_t*& out, uint32_t nCode, int nStep) override
    {
        int n = ConvertCharToUtf8Ex(src, end, out, nCode, nStep, 0);
        if (n == 1 && out[-1] == '\r') {
            *out++ = '\n';
            return 2;
        }
        return n;
    }
    // These converters are the page's own: the loader must call them (no buffer decoder).
    int ConvertCharToUtf8Ex(const uint8_t*& src, const uint8_t*, uint8_t*& out, uint32_t nCode, int nStep, int) override
    {
        ++m_nConvertCalls;
        unsigned c = Read(src, nCode, nStep);
        if (c == 0xFEFF)
            return 0;
        if (c == 0xFF)
            return -1;
        return Encode(c, out);
    }

    int m_nConvertCalls = 0;

private:
    static unsigned Read(const uint8_t*& src, uint32_t nCode, int nStep)
    {
        unsigned c;
        if (nCode == 1)
            c = unsigned(src[0]) | unsigned(src[1]) << 8;
        else if (nCode == 4)
            c = unsigned(src[0]) << 8 | unsigned(src[1]);
        else
            c = src[0];
        src += nStep;
        return c;
    }
    static int Encode(unsigned c, uint8_t*& out)
    {
        if (c < 0x80) {
            *out++ = uint8_t(c);
            return 1;
        }
        if (c < 0x800) {
            *out++ = uint8_t(0xC0 | c >> 6);
            *out++ = uint8_t(0x80 | (c & 0x3F));
            return 2;
        }
        *out++ = uint8_t(0xE0 | c >> 12);
        *out++ = uint8_t(0x80 | ((c >> 6) & 0x3F));
        *out++ = uint8_t(0x80 | (c & 0x3F));
        return 3;
    }
};

// An application that records what is posted and answers memory questions
// from set figures. Installed for the life of the object.
class FakeApp : public tdxEngineApp {
public:
    FakeApp() { tdxSetEngineApp(this); }
    ~FakeApp() override
    {
        tdxSetEngineApp(nullptr);
        for (auto* p : m_posted)
            FreeStringItem(p);
    }

    bool CheckFreeMemory(uint64_t, uint64_t* pSurplus) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nMemoryAsks;
        if (!m_bGrant)
            return false;
        *pSurplus = m_nSurplus;
        return true;
    }
    uint64_t GetFreeMemory() override { return m_nFree; }
    bool PostProgressText(stProgressTextItem* pItem, bool) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back(pItem);
        return true;
    }
    std::vector<std::wstring> Texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::wstring> v;
        for (auto* p : m_posted)
            v.push_back(p->m_pText ? p->m_pText : L"");
        return v;
    }

    std::mutex m_mutex;
    int m_nMemoryAsks = 0;
    bool m_bGrant = true;
    uint64_t m_nSurplus = uint64_t(1) << 40;
    uint64_t m_nFree = uint64_t(1) << 40;
    std::vector<stProgressTextItem*> m_posted;
};

} // namespace tdxtest
