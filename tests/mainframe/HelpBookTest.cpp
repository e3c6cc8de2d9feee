// The help book the build makes: the help window can read it, and every page its contents
// and index name is in it.
#include <gtest/gtest.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpdata.h>

#include <set>

TEST(HelpBook, ContentsAndIndexNameOnlyPagesOfTheBook)
{
    static bool handler = false;
    if (!handler) {
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
        handler = true;
    }
    wxHtmlHelpData data;
    ASSERT_TRUE(data.AddBook(wxS(TDX_HELP_BOOK)));
    ASSERT_EQ(data.GetBookRecArray().size(), 1u);
    const wxHtmlBookRecord& book = data.GetBookRecArray()[0];
    EXPECT_EQ(book.GetTitle(), wxS("Tandemix Mevo Help"));
    EXPECT_EQ(book.GetStart(), wxS("UsingTandemix.html"));

    wxFileSystem fs;
    std::set<wxString> pages;
    auto check = [&](const wxHtmlHelpDataItems& items) {
        for (size_t i = 0; i < items.size(); ++i) {
            const wxHtmlHelpDataItem& item = items[i];
            const wxString page = item.page.BeforeFirst('#');
            pages.insert(page);
            std::unique_ptr<wxFSFile> file(fs.OpenFile(book.GetFullPath(page)));
            EXPECT_TRUE(file) << item.name << " -> " << page;
        }
    };
    check(data.GetContentsArray());
    check(data.GetIndexArray());
    EXPECT_EQ(data.GetContentsArray().size(), 7u); // the book itself, then its six pages
    EXPECT_EQ(pages.size(), 6u);
    EXPECT_TRUE(pages.count(wxS("UsingTandemix.html")));
}
