/*
 * Keeps toolbars as one flat list of labelled records and edits it. WithLayoutFile finds the node
 * to start from, ReadInto turns the XML below it into entries, and the editing methods then
 * insert, remove or swap them. Everything rests on the list staying sorted by label: LabelRange
 * finds a toolbar by binary search, so no edit may separate entries of one label. Loading adds to
 * what the table holds, so callers that want a fresh table clear it first.
 */
#include "commands/tdxToolbarTable.h"

#include "commands/tdxCommandMaps.h"
#include "commands/tdxConfigFiles.h"
#include "commands/tdxLayoutFiles.h"
#include "commands/tdxXml.h"

#include <wx/intl.h>

#include <algorithm>

namespace {

void Report(const char* pText)
{
    ShowCommandMessage(wxGetTranslation(pText), wxGetTranslation("Tandemix Mevo"));
}

// Case is ignored but the whole label must match: "main" is standard, "Main|true" is not.
bool IsStandardLabel(const wxString& strLabel)
{
    return strLabel.IsSameAs("Main", false) || strLabel.IsSameAs("Merge", false);
}

// The reader starts at the root's second child: the first is the line break after the
// root's start tag in the files the program writes.
xmlNode* SecondRootChild(xmlDoc* doc)
{
    // Null for a document without a root and for a root with fewer than two children; the callers
    // then read nothing.
    xmlNode* root = xmlDocGetRootElement(doc);
    return root && root->children ? root->children->next : nullptr;
}

} // namespace

// The id name is what RemoveToolbarItems compares, so passing "SEP" there removes all separators
// of a toolbar.
stCommandInfo tdxToolbarTable::SeparatorRecord()
{
    stCommandInfo info;
    info.m_strLabel = "--Separator--";
    info.m_strIDName = "SEP";
    return info;
}

// Calls the reader at most once, while the document is still alive; the reader must not keep the
// node, because the tree is freed on return. When no start node is found the table is left as it
// was.
template <typename Read>
void tdxToolbarTable::WithLayoutFile(const wxString& strPath, Read read)
{
    // The user's file: what the toolbars were built from, with the same verdict.
    if (strPath.empty()) {
        const stLayoutDocument layout = ReadLayoutDocument(tdxLayoutKind::TOOL);
        if (xmlNode* start = layout.m_doc ? SecondRootChild(layout.m_doc.get()) : nullptr)
            read(start);
        return;
    }
    tdxXmlDocPtr doc = ParseXmlFile(strPath);
    if (!doc) {
        Report("Document not parsed successfully.");
        return;
    }
    const xmlNode* root = xmlDocGetRootElement(doc.get());
    if (!root) {
        Report("empty document");
        return;
    }
    if (!IsXmlElement(root, "TDX_MENU_TOOL")) {
        Report("Quit program?");
        return;
    }
    if (xmlNode* start = SecondRootChild(doc.get()))
        read(start);
}

void tdxToolbarTable::LoadMenuToolFile(const stLayoutDocument& layout)
{
    if (xmlNode* start = layout.m_doc ? SecondRootChild(layout.m_doc.get()) : nullptr)
        ReadToolbarItems(start);
}

void tdxToolbarTable::LoadMenuToolFile(const wxString& strPath)
{
    WithLayoutFile(strPath, [this](xmlNode* start) { ReadToolbarItems(start); });
}

void tdxToolbarTable::ReadInto(std::vector<tdxEntry>& entries, xmlNode* toolbar, tdxHeaders headers) const
{
    const auto append = [&entries](const wxString& strLabel, const stCommandInfo& info) {
        // The upper bound puts an entry behind those with an equal label, so file order is kept
        // within a toolbar and repeated toolbars of one label run together.
        auto at = std::upper_bound(entries.begin(), entries.end(), strLabel,
                                   [](const wxString& label, const tdxEntry& e) { return label < e.first; });
        entries.insert(at, tdxEntry(strLabel, info));
    };
    for (xmlNode* bar = toolbar ? toolbar->children : nullptr; bar; bar = bar->next) {
        if (!IsXmlElement(bar, "ToolBarName"))
            continue;
        const wxString strLabel = XmlAttribute(bar, "Label");
        // The header is added before the items and so precedes them. With STANDARD_ONLY a toolbar
        // labelled "Tools" gets its items but no header.
        if (headers == tdxHeaders::ALL || IsStandardLabel(strLabel))
            append(strLabel, stCommandInfo());
        for (const xmlNode* item = bar->children; item; item = item->next) {
            if (item->type != XML_ELEMENT_NODE)
                continue;
            if (IsXmlElement(item, "Separator")) {
                append(strLabel, SeparatorRecord());
            } else if (const stCommandInfo* info = m_maps.FindToolCommand(XmlAttribute(item, "IDName"))) {
                append(strLabel, *info);
            }
        }
    }
}

void tdxToolbarTable::ReadToolbarItems(xmlNode* start)
{
    ReadInto(m_entries, FindXmlSibling(start, "ToolBar"), tdxHeaders::ALL);
}

void tdxToolbarTable::AppendToolbarsFromXml(xmlNode* start)
{
    ReadInto(m_entries, FindXmlSibling(start, "ToolBar"), tdxHeaders::STANDARD_ONLY);
}

void tdxToolbarTable::ReplaceStandardToolbarsFromXml(xmlNode* start)
{
    xmlNode* toolbar = FindXmlSibling(start, "ToolBar");
    // Leaving here, before anything is removed, keeps the present toolbars when the file has none
    // to offer.
    if (!toolbar || !toolbar->children)
        return;
    // Read into a list of its own, because the file may hold other toolbars that must not reach
    // the table.
    std::vector<tdxEntry> read;
    ReadInto(read, toolbar, tdxHeaders::ALL);
    for (const char* pLabel : {"Main|true", "Merge|true", "Main", "Merge"})
        RemoveToolbar(pLabel);
    for (const char* pLabel : {"Main", "Merge"}) {
        for (const tdxEntry& entry : read) {
            if (entry.first == pLabel)
                Append(entry.first, entry.second);
        }
    }
}

void tdxToolbarTable::LoadToolbarFile(const wxString& strPath, bool bAppend)
{
    WithLayoutFile(strPath, [&](xmlNode* start) {
        if (bAppend)
            AppendToolbarsFromXml(start);
        else
            ReplaceStandardToolbarsFromXml(start);
    });
}

void tdxToolbarTable::ResetToolbarsToDefault()
{
    WriteDefaultToolConfigFile();
    // Without this the defaults would be added behind the entries already there, and each shared
    // label would hold its items twice.
    Clear();
    LoadMenuToolFile(WriteDefaultToolConfigTemp());
}

void tdxToolbarTable::ReloadToolbarFile()
{
    Clear();
    // Reads in append mode, so only the standard toolbars get a header here, unlike after
    // LoadMenuToolFile.
    LoadToolbarFile(wxString(), true);
}

void tdxToolbarTable::RestoreStandardToolbars()
{
    Clear();
    LoadMenuToolFile(wxString());
    const wxString strCopy = WriteDefaultToolConfigTemp0();
    // An empty path means the user's own file to WithLayoutFile, so it has to be stopped here. The
    // table then keeps the user's toolbars as just loaded.
    if (strCopy.empty()) {
        Report("Document not parsed successfully.");
        return;
    }
    LoadToolbarFile(strCopy, false);
}

// Gives a half-open range of indexes. With the labels Main, Main, Merge, "Main" gives {0, 2}; the
// absent "Map" gives {2, 2}, the place where it would be inserted.
std::pair<std::size_t, std::size_t> tdxToolbarTable::LabelRange(const wxString& strLabel) const
{
    const auto less = [](const tdxEntry& e, const wxString& label) { return e.first < label; };
    const auto greater = [](const wxString& label, const tdxEntry& e) { return label < e.first; };
    auto first = std::lower_bound(m_entries.begin(), m_entries.end(), strLabel, less);
    auto last = std::upper_bound(first, m_entries.end(), strLabel, greater);
    return {static_cast<std::size_t>(first - m_entries.begin()), static_cast<std::size_t>(last - m_entries.begin())};
}

void tdxToolbarTable::Append(const wxString& strLabel, const stCommandInfo& info)
{
    const std::size_t at = LabelRange(strLabel).second;
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), tdxEntry(strLabel, info));
}

void tdxToolbarTable::AddToolbar(const wxString& strLabel)
{
    Append(strLabel, stCommandInfo());
}

void tdxToolbarTable::InsertToolbarItem(const wxString& strLabel, const stCommandInfo& info, unsigned nPosition)
{
    const auto [first, last] = LabelRange(strLabel);
    // The position is a hint: within the label's entries or just after them it holds, just
    // before them it means the first place, anything else the end of the label.
    std::size_t at = last;
    // For a label at indexes 3 to 5 the range is 3 to 6: position 4 stays 4, 6 stays 6, 2 becomes
    // 3 and 9 becomes 6. A label not yet in the table ignores the position and goes to its sorted
    // place.
    if (first != last) {
        if (nPosition >= first && nPosition <= last)
            at = nPosition;
        else if (nPosition + 1 == first)
            at = first;
    }
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(at), tdxEntry(strLabel, info));
}

void tdxToolbarTable::RemoveToolbarItems(const wxString& strLabel, const std::vector<wxString>& idNames)
{
    // Every entry of the label with a listed id name goes, repeated commands included; other
    // toolbars keep theirs.
    std::erase_if(m_entries, [&](const tdxEntry& e) {
        return e.first == strLabel
            && std::find(idNames.begin(), idNames.end(), e.second.m_strIDName) != idNames.end();
    });
}

void tdxToolbarTable::RemoveToolbar(const wxString& strLabel)
{
    std::erase_if(m_entries, [&](const tdxEntry& e) { return e.first == strLabel; });
}

void tdxToolbarTable::MoveToolbarItemDown(unsigned nPosition)
{
    // Position 2 means index 1, which changes places with index 2. A position equal to the size is
    // the last entry, which has nothing below it.
    if (nPosition == 0 || nPosition >= m_entries.size())
        return;
    const std::size_t at = nPosition - 1;
    // A swap across two labels would break the sort order that LabelRange searches by, so the last
    // item of a toolbar stays put.
    if (m_entries[at].first == m_entries[at + 1].first)
        std::swap(m_entries[at], m_entries[at + 1]);
}

void tdxToolbarTable::RemoveToolbarItemAt(unsigned nPosition)
{
    // Positions past the end are ignored; erasing one entry leaves the rest sorted.
    if (nPosition < m_entries.size())
        m_entries.erase(m_entries.begin() + nPosition);
}
