// Directory listings come from servers. Fed any lines under any server type and columns,
// with the parser's state carried from line to line, the parser must stay inside the
// record and its copy of the line, end the name with a NUL within 255 bytes, mark a name
// too long for it cut (never shortened), and refuse a line longer than it reads rather than
// cut it.
//
// Input: byte 0 the server type (mod 16, 16 and up as "any other number"), byte 1 the
// flags (bit 0 filter given, bits 1-3 name column, bits 4-6 size column, each -1 when 7),
// then lines separated by LF.
#include "FuzzSupport.h"

#include "remote/engine/orvListParser.h"

#include <cstring>
#include <memory>
#include <string>

using tdxfuzz::Check;

namespace {

int Column(unsigned bits)
{
    return bits == 7 ? -1 : static_cast<int>(bits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int type = data[0] % 18;
    const unsigned flags = data[1];
    const bool filter = flags & 1;
    const int nameColumn = Column((flags >> 1) & 7);
    const int sizeColumn = Column((flags >> 4) & 7);
    orv::ListParserState state;
    state.SetNow(2026, 6);
    bool first = true;
    for (std::string_view piece : tdxfuzz::Pieces(tdxfuzz::Bytes(data + 2, size - 2), '\n')) {
        // The line in a block of exactly its size: a read past its end is seen.
        const size_t length = piece.size();
        std::unique_ptr<char[]> line(new char[length + 1]);
        std::memcpy(line.get(), piece.data(), length);
        line[length] = '\0';
        auto rec = std::make_unique<orv::ListLineRecord>();
        const bool accepted = orv::ParseListLine(state, filter, first, type, nameColumn, sizeColumn,
                                                 -1, true, *rec, line.get());
        first = false;
        Check(std::memchr(rec->m_szName, '\0', sizeof rec->m_szName) != nullptr,
              "the name ends in a NUL within 255 bytes");
        const size_t text = std::strlen(line.get());
        if (text > orv::kMaxListLine)
            Check(!accepted, "a line longer than the copy is refused");
        if (accepted)
            Check(!orv::FormatListRecord(*rec).empty(), "an accepted record prints");
        if (accepted && rec->m_bNameCut)
            Check(rec->m_szName[0] == '\0' && rec->m_nNameAt >= 0 &&
                      static_cast<size_t>(rec->m_nNameAt) < text &&
                      text - static_cast<size_t>(rec->m_nNameAt) >= sizeof rec->m_szName,
                  "a cut name is longer than the record holds, and lies in the line");

        // The token reader on the same text: the token found lies inside it.
        char token[64];
        for (int n = 0; n < 4; ++n) {
            const int at = orv::GetListToken(line.get(), " \t", n, token, sizeof token);
            Check(std::memchr(token, '\0', sizeof token) != nullptr, "a token is terminated");
            if (at >= 0)
                Check(static_cast<size_t>(at) + std::strlen(token) <= text &&
                          std::memcmp(line.get() + at, token, std::strlen(token)) == 0,
                      "a token is the text at its offset");
        }
    }
    return 0;
}
