#pragma once
// The toolbar item table: the toolbars of a layout file as records, ordered by toolbar
// label (case-sensitive), entries of one label in the order they were added. A toolbar is
// a header entry (an empty record) and one entry per item: the command's record from the
// tool map, or a separator record. The toolbars on screen are built from the file; this
// table only serves the editing operations. GUI thread.
#include "commands/tdxCommandTable.h"

#include <wx/string.h>

#include <libxml/tree.h>

#include <utility>
#include <vector>

class tdxCommandMaps;
struct stLayoutDocument;

class tdxToolbarTable {
public:
    using tdxEntry = std::pair<wxString, stCommandInfo>;

    explicit tdxToolbarTable(const tdxCommandMaps& maps) : m_maps(maps) {}

    static stCommandInfo SeparatorRecord();

    const std::vector<tdxEntry>& Entries() const { return m_entries; }
    std::size_t size() const { return m_entries.size(); }
    void Clear() { m_entries.clear(); }

    // Reads a layout file with a header for every toolbar. The user's ToolConfig.xml (an
    // empty path) is read as the toolbars are built: the built-in layout when it cannot
    // serve. Another file that does not parse, has no root or a wrong root is reported
    // ("Document not parsed successfully.", "empty document", "Quit program?").
    void LoadMenuToolFile(const wxString& strPath = wxString());
    // The user's file as read already (the document the toolbars were built from).
    void LoadMenuToolFile(const stLayoutDocument& layout);
    void ReadToolbarItems(xmlNode* start);

    void AssignToolbarTable(const tdxToolbarTable& other) { m_entries = other.m_entries; }
    void ResetToolbarsToDefault();
    void ReloadToolbarFile();
    void RestoreStandardToolbars();
    void LoadToolbarFile(const wxString& strPath, bool bAppend);
    void AppendToolbarsFromXml(xmlNode* start);
    void ReplaceStandardToolbarsFromXml(xmlNode* start);
    void AddToolbar(const wxString& strLabel);
    void InsertToolbarItem(const wxString& strLabel, const stCommandInfo& info, unsigned nPosition);
    void RemoveToolbarItems(const wxString& strLabel, const std::vector<wxString>& idNames);
    void RemoveToolbar(const wxString& strLabel);
    void MoveToolbarItemDown(unsigned nPosition); // counted from 1
    void RemoveToolbarItemAt(unsigned nPosition); // counted from 0

private:
    enum class tdxHeaders { ALL, STANDARD_ONLY };
    // Parses a layout file and answers the node the readers start at, or null (reported).
    template <typename Read>
    void WithLayoutFile(const wxString& strPath, Read read);
    void ReadInto(std::vector<tdxEntry>& entries, xmlNode* toolbar, tdxHeaders headers) const;
    void Append(const wxString& strLabel, const stCommandInfo& info);
    std::pair<std::size_t, std::size_t> LabelRange(const wxString& strLabel) const;

    const tdxCommandMaps& m_maps;
    std::vector<tdxEntry> m_entries;
};
