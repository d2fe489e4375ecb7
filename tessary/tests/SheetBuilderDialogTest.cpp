/*
 * Drives SheetBuilderDialog without a user: answers and file names are queued in a
 * ScriptedPrompts, the dialog's methods are called directly, and the sheet, the texts and the
 * files are checked. A series has to be loaded before placeAt has pictures to place. The prompts
 * belong to the fixture, so a test that makes several dialogs refills the queues for each.
 */
#include "SheetBuilderDialog.h"

#include <gtest/gtest.h>

#include "Bmp.h"
#include "WindowFixture.h"

namespace tessary {
namespace {

class SheetBuilderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(series);
        for (int i = 1; i <= 5; ++i) {
            pixel::Image img(8, 8);
            // Red tells the files apart: 40 for chr01 up to 200 for chr05, so a cell's colour
            // shows which file landed there.
            img.fill(pixel::Color{uint8_t(i * 40), 0, 0});
            pixel::WriteBmp(series / ("chr0" + std::to_string(i) + ".bmp"), img);
        }
        pixel::WriteBmp(series / "a.bmp", pixel::Image(8, 8));
    }

    std::unique_ptr<SheetBuilderDialog> make(const std::string& sheetPath = "") {
        return std::make_unique<SheetBuilderDialog>(prompts, dir.appDir(), pixel::Image(592, 592), sheetPath,
                                                    series.string());
    }

    // Stays above series, whose initialiser calls dir.path: members are built in the order they
    // are declared.
    TempAppDir dir;
    std::filesystem::path series = dir.path("bmp");
    platform::ScriptedPrompts prompts;
};

TEST_F(SheetBuilderDialogTest, PickedSeriesIsCountedAndPlacedWithWrap) {
    auto d = make();
    EXPECT_EQ(d->countText(), "(0)");
    prompts.values = {(series / "chr03.bmp").string()};
    d->loadSeries();
    EXPECT_EQ(prompts.shown.back().text, series.string());  // started in the series folder
    EXPECT_EQ(d->countText(), "(5)");
    // A click at 521, 110 lies inside cell 14, 2, since 521 / 37 = 14 and 110 / 37 = 2 with the
    // remainders dropped.
    d->placeAt(14 * 37 + 3, 2 * 37 + 36);
    const CellPos cells[] = {{14, 2}, {15, 2}, {0, 3}, {1, 3}, {2, 3}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d->builder().sheet().pixel(cells[i].x * 37 + 18, cells[i].y * 37 + 18).r, (i + 1) * 40);
    }
    EXPECT_TRUE(d->builder().unsaved());
}

TEST_F(SheetBuilderDialogTest, OkWithUnsavedPlacementsAsksFirst) {
    struct Row {
        const char* name;
        std::deque<platform::Answer> answers;
        std::deque<std::optional<std::string>> values;
        bool accepted;
        bool saved;
    };
    const Row rows[] = {
        {"Cancel stays in the dialog", {platform::Answer::Cancel}, {}, false, false},
        {"No leaves without saving", {platform::Answer::No}, {}, true, false},
        {"Yes saves, then leaves", {platform::Answer::Yes}, {"SHEET"}, true, true},
        {"Yes with the save dialog cancelled stays", {platform::Answer::Yes}, {std::nullopt}, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The folder lasts for the whole test, so a file saved by one row would make the next row
        // look saved.
        std::filesystem::remove(dir.path("out.bmp"));
        auto d = make(dir.path("fonts37.bmp").string());
        prompts.values = {(series / "chr01.bmp").string()};
        d->loadSeries();
        d->placeAt(1, 1);
        prompts.answers = r.answers;
        prompts.values.clear();
        // "SHEET" is swapped for a path that exists only at run time, given without an extension;
        // the saved file must end in ".bmp". An empty optional passes through as a cancelled
        // dialog.
        for (auto v : r.values) prompts.values.push_back(v && *v == "SHEET" ? dir.path("out").string() : v);
        d->accept();
        EXPECT_EQ(d->result() == QDialog::Accepted, r.accepted);
        EXPECT_EQ(std::filesystem::exists(dir.path("out.bmp")), r.saved);
        EXPECT_EQ(d->sheetPath(), r.saved ? dir.path("out.bmp").string() : dir.path("fonts37.bmp").string());
    }
}

TEST_F(SheetBuilderDialogTest, ClicksWaitASecondAfterOpeningASheet) {
    auto d = make();
    // The names are taken in order: the first by loadSeries, the second by openSheet.
    prompts.values = {(series / "chr01.bmp").string(), dir.path("fonts37.bmp").string()};
    d->loadSeries();
    d->openSheet();
    EXPECT_EQ(d->sheetPath(), dir.path("fonts37.bmp").string());
    EXPECT_FALSE(d->builderReady());
    auto before = d->builder().sheet();
    d->placeAt(1, 1);
    EXPECT_EQ(d->builder().sheet(), before);
    // Ends the wait directly, so the test need not sleep for it.
    d->timerFired();
    d->placeAt(1, 1);
    EXPECT_NE(d->builder().sheet(), before);
}

TEST_F(SheetBuilderDialogTest, AnUnreadableSeriesFileIsReportedAndEarlierCellsStay) {
    auto d = make();
    prompts.values = {(series / "chr01.bmp").string()};
    d->loadSeries();
    // Broken only after loading, so the failure comes up when placeAt reads the file. The
    // temporary stream closes at the end of this statement, which puts the bytes on disk first.
    std::ofstream(series / "chr02.bmp") << "broken";
    d->placeAt(1, 1);
    ASSERT_EQ(prompts.shown.back().kind, "message");
    EXPECT_NE(prompts.shown.back().text.find("chr02.bmp"), std::string::npos);
    EXPECT_EQ(d->builder().sheet().pixel(10, 10).r, 40);
    EXPECT_EQ(d->builder().sheet().pixel(37 + 10, 10).r, 0);
}

}  // namespace
}  // namespace tessary
