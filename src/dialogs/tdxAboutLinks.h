#pragma once
// The About box's texts of the edition and its link targets, in one place. The addresses
// are reserved example addresses until the project has its own.
namespace tdxabout {

inline constexpr const wchar_t* kVersion = L"2.2.2.0";
inline constexpr const wchar_t* kVersionLabel = L"Tandemix Mevo \nVersion %s";
inline constexpr const wchar_t* kDescription =
    L"Tandemix Mevo compares two text files side by side, with ignore options, a difference "
    L"map, encodings, reports and printing.";
inline constexpr const wchar_t* kNotice = L"Copyright (c) the Tandemix developers.";
inline constexpr const wchar_t* kMail = L"support@tandemix.example";
inline constexpr const wchar_t* kMailTarget = L"mailto:support@tandemix.example";
inline constexpr const wchar_t* kWebPage = L"https://tandemix.example/";
inline constexpr const wchar_t* kEditorPage = L"https://quillon.example/";
inline constexpr const wchar_t* kForumPage = L"https://tandemix.example/forum/";
inline constexpr const wchar_t* kProductsPage = L"https://tandemix.example/products/";

} // namespace tdxabout
