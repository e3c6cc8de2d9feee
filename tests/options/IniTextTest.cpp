#include "options/tdxIniText.h"

#include <wx/fileconf.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(IniText, DecodedTextHoldsOnlyCharacters)
{
    // F4 A4 BD A2 and ED A0 80 have the shape of UTF-8 but name no character.
    using namespace std::string_literals;
    const std::string bytes = "[G]\nk=a\xF4\xA4\xBD\xA2"s + "b\xED\xA0\x80"s + "\0c\n"s;
    const wxString text = tdxini::DecodeFileText(bytes);
    for (wxUniChar c : text)
        EXPECT_TRUE(c.GetValue() <= 0x10FFFF && (c.GetValue() < 0xD800 || c.GetValue() > 0xDFFF));
    EXPECT_EQ(text.find(wxUniChar(0)), wxString::npos);
    const std::unique_ptr<wxFileConfig> config(tdxini::ConfigFromText(text));
    wxString value;
    EXPECT_TRUE(config->Read("/G/k", &value));
    EXPECT_EQ(value.substr(0, 1), "a");
    EXPECT_EQ(value.Last(), 'c');
}

} // namespace
