/*
 * Adapts a text compare panel to the pane header interface, so that code holding an ItdxPaneHeader
 * can work the panel's path list and tools without knowing the panel. It has no state of its own
 * beyond the panel pointer.
 */
#pragma once
// A file column panel as the controller's pane header: its path box and encoding tool.
// GUI thread only.
#include "document/tdxPaneHeader.h"

class tdxTextCompareFrm;

class tdxColumnHeader : public ItdxPaneHeader {
public:
    explicit tdxColumnHeader(tdxTextCompareFrm* panel) : m_pPanel(panel) {}
    tdxTextCompareFrm* GetPanel() const { return m_pPanel; }

    wxString GetPath() const override;
    wxString GetShownText() const override;
    void SetPathValue(const wxString& path) override;
    void MarkRefused(const wxString& path) override;
    bool IsRefused() const override;
    int FindPath(const wxString& path) const override;
    void DeletePath(int index) override;
    int InsertPath(int position, const wxString& path) override;
    wxString GetPathAt(int index) const override;
    int GetSelection() const override;
    void ClearPaths() override;
    void SetEncodingIcon(int code) override;
    void EnableEncodingButton(bool enable) override;
    void EnableToolbar(bool enable) override;

private:
    // Not owned: never deleted here, may be null, and otherwise must outlive this object.
    tdxTextCompareFrm* m_pPanel;
};
