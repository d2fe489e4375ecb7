/*
 * Checks the launcher's window: its text, its place on the screen, the search keys and the
 * timer-driven sequence. Each test builds a form from command arguments in a temporary folder. The
 * outcome can be read before begin(), which then either shows the window or runs the sequence out
 * of sight and ends with the finished signal. A fake host and scripted prompts stand in for the
 * system, except in the test about box placement, which needs real message boxes to measure.
 */
#include "TForm1.h"

#include "AtomicFile.h"
#include "FakeLaunchHost.h"
#include "SystemLaunchHost.h"
#include "qt/QtPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <QTimer>

#include <filesystem>

namespace fs = std::filesystem;

namespace brakel {
namespace {

// The form from Make is a local of the test body, so it is destroyed before the host and prompts
// it was given, which live in the fixture.
class TForm1Test : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart. Tests within one process share the
        // name, so TearDown has to remove the folder for the next one to start empty.
        dir = fs::temp_directory_path() / ("brakel-form-" + std::to_string(getpid()));
        fs::create_directories(dir);
        platform::WriteFileAtomic(dir / "basrep.def", "");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::unique_ptr<TForm1> Make(std::vector<std::string> args) {
        return std::make_unique<TForm1>(host, prompts, dir, std::move(args));
    }
    fs::path dir;
    FakeLaunchHost host;
    platform::ScriptedPrompts prompts;
};

TEST_F(TForm1Test, UsageTextAndNeedOutdir) {
    // An input and an emulator without outdir are not enough to run: the usage text gets the
    // missing item as its last line and the window is shown.
    auto form = Make({"infile=a.bin", "msxemu=/usr/bin/openMSX"});
    EXPECT_EQ(form->windowTitle(), "brakel");
    const QString text = form->memo()->toPlainText();
    EXPECT_TRUE(text.startsWith("brakel [infile=input filename] [editdisk=editdisk path] [msxemu=msx \n"));
    EXPECT_TRUE(text.endsWith("ESC: Quit\nneed outdir"));
    EXPECT_EQ(form->outcome(), LaunchOutcome::ShowWindow);
}

TEST_F(TForm1Test, ShownCentredOnTheScreen) {
    auto form = Make({});
    form->begin();
    ASSERT_TRUE(form->isVisible());
    const QRect screen = form->screen()->availableGeometry();
    const QPoint centre = form->frameGeometry().center();
    // A few pixels of rounding and layout settling.
    EXPECT_LE(std::abs(centre.x() - screen.center().x()), 4);
    EXPECT_LE(std::abs(centre.y() - screen.center().y()), 4);
}

// The window stays out of sight while the sequence runs; the sequence's boxes (here the
// disk folder's question about a file of the user's) still open in the screen's centre.
TEST_F(TForm1Test, TheSequencesBoxesAreCentredOnTheScreen) {
    platform::WriteFileAtomic(dir / "p.bas", "cls\r\n");
    fs::create_directories(dir / "out");
    // This text differs from the converted program, so the sequence has to ask before it may
    // replace the file.
    platform::WriteFileAtomic(dir / "out" / "P.BAS", "the user's own");
    platform::QtPrompts boxes;
    SystemLaunchHost system(boxes);
    TForm1 form(system, boxes, dir, {"infile=" + (dir / "p.bas").string(), "msxemu=/usr/bin/openmsx",
                                   "outdir=" + (dir / "out").string()});
    // The form takes the boxes in its constructor, so their parent can only be set afterwards. It
    // must be set before begin(), as the centring is measured against this form.
    boxes.setParent(&form);
    std::optional<QPoint> boxCentre;
    QTimer poll;
    // A modal box spins its own event loop and holds up the sequence, so the answer must come from
    // inside that loop. The timer fires there, notes the box's centre and then presses No.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            boxCentre = box->frameGeometry().center();
            box->done(QMessageBox::No);
        }
    });
    poll.start(20);
    bool finished = false;
    // Connected before begin(), so that even an early signal is caught.
    QObject::connect(&form, &TForm1::finished, [&] { finished = true; });
    form.begin();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    ASSERT_TRUE(boxCentre.has_value());
    const QPoint screen = form.screen()->availableGeometry().center();
    EXPECT_LE(std::abs(boxCentre->x() - screen.x()), 16) << boxCentre->x() << " " << screen.x();
    EXPECT_LE(std::abs(boxCentre->y() - screen.y()), 16) << boxCentre->y() << " " << screen.y();
    EXPECT_EQ(*platform::ReadFileBytes(dir / "out" / "P.BAS"), "the user's own");
}

TEST_F(TForm1Test, FindWalksThroughHitsWithoutWrapping) {
    auto form = Make({});
    // Each of the first two lines is 8 characters plus a newline, so the hits start at 0, 9 and
    // 18. The differing case shows that the search ignores it.
    form->memo()->setPlainText("need one\nNeed two\nneed three");
    form->show();
    form->findLine()->setText("NEED");
    QTest::keyClick(form->findLine(), Qt::Key_Return);
    EXPECT_EQ(form->memo()->textCursor().selectionStart(), 0);
    QTest::keyClick(form->memo(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(form->memo()->textCursor().selectionStart(), 9);
    QTest::keyClick(form->memo(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(form->memo()->textCursor().selectionStart(), 18);
    EXPECT_TRUE(prompts.shown.empty());
    // The fourth search starts behind the last hit and reports instead of returning to offset 0.
    QTest::keyClick(form->memo(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "not found");
    EXPECT_EQ(prompts.shown[0].caption, "find");
    // An empty find text does nothing.
    form->findLine()->clear();
    QTest::keyClick(form->findLine(), Qt::Key_Return);
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(TForm1Test, SelectAllAndEscape) {
    auto form = Make({});
    form->show();
    QTest::keyClick(form->memo(), Qt::Key_A, Qt::ControlModifier);
    // Only lengths are compared: Qt's selectedText() puts U+2029 where the plain text has a
    // newline, one character for one.
    EXPECT_EQ(form->memo()->textCursor().selectedText().size(), form->memo()->toPlainText().size());
    QTest::keyClick(form->memo(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(TForm1Test, ViewShowsTheConvertedProgram) {
    platform::WriteFileAtomic(dir / "p.bas", "cls\r\n");
    // The conversion is done by the time the constructor returns; begin() is not needed for the
    // view.
    auto form = Make({"infile=" + (dir / "p.bas").string(), "view=1"});
    EXPECT_EQ(form->memo()->toPlainText(), "1 cls\n");
}

TEST_F(TForm1Test, TimerDrivesTheSequenceToItsEnd) {
    platform::WriteFileAtomic(dir / "p.bas", "cls\r\n");
    fs::create_directories(dir / "out");
    auto form = Make({"infile=" + (dir / "p.bas").string(), "msxemu=/usr/bin/openmsx", "outdir=" + (dir / "out").string()});
    ASSERT_EQ(form->outcome(), LaunchOutcome::RunSequence);
    bool finished = false;
    QObject::connect(form.get(), &TForm1::finished, [&] { finished = true; });
    form->begin();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    // value_or turns a missing file into a readable mismatch instead of an access to an empty
    // optional.
    EXPECT_EQ(platform::ReadFileBytes(dir / "out" / "P.BAS").value_or("(missing)"), "1 cls\r\n");
}

}  // namespace
}  // namespace brakel
