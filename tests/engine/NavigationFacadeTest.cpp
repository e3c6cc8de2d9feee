// Stepping over a real compare: files loaded, compared and aligned through the facade.
#include "EngineFakes.h"
#include "FileLayerFakes.h"
#include "engine/CMainTextWrapper.h"
#include "engine/navigation/CNavigation.h"
#include "engine/file/CTextFile.h"
#include "engine/file/CTextFormatDetector.h"
#include "engine/tdxNavFacadeModel.h"
#include "engine/model/tdxResult.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct Pane : ItdxNavPane {
    std::vector<int32_t> centred;
    void CenterLine(int32_t row) override { centred.push_back(row); }
    void EnsureLineVisible(int32_t, bool) override {}
    void RedrawItems(int32_t, int32_t) override {}
    void Invalidate(bool) override {}
    int32_t GetTopIndex() override { return 0; }
    int32_t GetVisibleRowCount() override { return 0; }
    intptr_t GetFirstSelectedItemPosition() override { return 0; }
    int32_t GetNextSelectedItem(intptr_t& pos) override
    {
        // Position 0 means the end of the selection, so a loop that runs until the position is 0
        // stops after a single call; -1 is no row.
        pos = 0;
        return -1;
    }
};

struct Controller : ItdxNavController {
    tdxNavFacadeModel model {nullptr};
    // Gives out the model only while a facade is set and reports one; otherwise CNavigation gets
    // null, and a step without a model leaves the start rows alone.
    ItdxNavModel* GetNavModel() override { return model.GetFacade() && model.GetFacade()->HasModel() ? &model : nullptr; }
    bool HasSecondFilePane() override { return true; }
    ItdxNavPane* GetLineDetailPane(int) override { return nullptr; }
    ItdxNavPane* GetMapList(int) override { return nullptr; }
    int32_t GetPaneState(int) override { return 0; }
    void SetCurrentLine(int, int32_t) override {}
    void UpdateMapMarker(int, bool) override {}
    int GetViewFilter() override { return 0; }
    bool ShowActiveLineWindow() override { return false; }
    bool IsVerticalScrollSynchronised() override { return false; }
};

} // namespace

TEST(NavigationOverFacade, StartRowsFollowTheAlignedRows)
{
    tdxtest::FakeApp app;
    tdxtest::FakeFileOwner owner;
    owner.session.m_aFilePresent[0] = owner.session.m_aFilePresent[1] = 1;
    tdxtest::TempDir dir;
    const std::wstring p1 = tdxtest::Wide(dir.write("one.txt", "a\nb\nc\nd\ne\nf\n"));
    const std::wstring p2 = tdxtest::Wide(dir.write("two.txt", "a\nX\nc\nd\nP\nQ\ne\n"));
    CMainTextWrapper facade(&owner);
    ASSERT_EQ(facade.CreateModel(0, 0), 1);
    CTextFile f1(&owner, 1, p1.c_str()), f2(&owner, 2, p2.c_str());
    // Slots count from 0 but file numbers from 1, so file 1 goes to slot 0. Each file is mapped,
    // then given its detected format, and only then loaded; both must be loaded before the
    // compare.
    for (auto [slot, file] : {std::pair<uint8_t, CTextFile*>{0, &f1}, {1, &f2}}) {
        ASSERT_TRUE(file->MapWholeFile(nullptr));
        CTextFormatDetector detector;
        file->SetFormat(detector.DetectFile(file));
        ASSERT_EQ(facade.LoadFile(slot, file), 0);
    }
    tdxResult list(&owner);
    ASSERT_EQ(facade.CompareFiles(0, 1, &list), 1);
    list.BuildIndex();
    ASSERT_EQ(facade.BuildView(&list, nullptr, &f1, &f2, nullptr), 1);
    ASSERT_EQ(list.GetCount(), 3); // b/X changed, P Q inserted, f deleted

    Controller ctl;
    ctl.model.SetFacade(&facade);
    Pane pane1, pane2;
    CNavigation nav(&owner);
    nav.SetController(&ctl);
    nav.SetPaneObjects(&pane1, &pane2, nullptr);
    nav.SetPairResults(&list, nullptr);

    nav.GoToNextDifference();
    // Both sides start on row 2, as no filler row comes before b/X.
    EXPECT_EQ(nav.GetDiffStartA(1), 2);
    EXPECT_EQ(nav.GetDiffStartB(1), 2);
    nav.GoToNextDifference();
    // The insertion: side A starts on its first filler row, right after line d.
    const int32_t a = nav.GetDiffStartA(1);
    EXPECT_EQ(facade.GetLineOfRow(0, a - 1), 4);
    EXPECT_GE(facade.GetLineState(0, a, false), 2);
    EXPECT_EQ(facade.GetLineOfRow(1, nav.GetDiffStartB(1)), 5); // P
    nav.GoToNextDifference();
    EXPECT_EQ(facade.GetLineOfRow(0, nav.GetDiffStartA(1)), 6); // f
    EXPECT_EQ(nav.GetDiffStartA(1), nav.GetDiffStartB(1));          // facing its filler row

    // While new results are installed the facade answers nothing: the step does nothing.
    const int32_t before = nav.GetDiffStartA(1);
    owner.m_nModelSwap = 1;
    nav.GoToPreviousDifference();
    // The facade is held on the last hunk, from which a step back would normally reach the
    // insertion at row 5, so an unchanged row shows that the step was refused.
    EXPECT_EQ(nav.GetDiffStartA(1), before);
}
