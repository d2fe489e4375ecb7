#include "qt/WindowLink.h"
#include "TestDir.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

template <typename Pred>
bool WaitFor(Pred pred) {
    for (int i = 0; i < 300 && !pred(); ++i) QTest::qWait(10);
    return pred();
}

}  // namespace

TEST(WindowLink, CaptionFollowsTheTitleAndMessagesReachTheWindow) {
    TestDir dir;
    WindowRegistry registry(dir.path());
    QMainWindow window;
    window.setWindowTitle("Qelmora");
    auto* edit = new QLineEdit(&window);
    window.setCentralWidget(edit);
    auto* link = new WindowLink(&window, "TFrmQel1", registry);
    std::vector<std::string> dropped;
    link->onDropFiles = [&](const std::vector<std::string>& names) { dropped = names; };
    window.show();
    edit->setFocus();

    window.setWindowTitle("Qelmora - a.bas");
    auto w = registry.FindWindow("TFrmQel1", "Qelmora - a.bas");
    ASSERT_TRUE(w);

    HGLOBAL block = AddDropFileMem(NewDropFileMem(), "/tmp/a b.bas");
    ASSERT_TRUE(registry.PostDropFiles(*w, block));
    ASSERT_TRUE(registry.PostKey(*w, 'y'));
    ASSERT_TRUE(WaitFor([&] { return dropped.size() == 1; }));
    EXPECT_EQ(dropped[0], "/tmp/a b.bas");
    EXPECT_TRUE(WaitFor([&] { return edit->text() == "y"; }));

    ASSERT_TRUE(registry.PostClose(*w));
    EXPECT_TRUE(WaitFor([&] { return !window.isVisible(); }));
}

TEST(WindowLink, ARaiseWhileAQuestionIsOpenBringsTheQuestionOnTop) {
    TestDir dir;
    WindowRegistry registry(dir.path());
    QMainWindow window;
    window.setWindowTitle("Qelmora");
    new WindowLink(&window, "TFrmQel1", registry);
    window.show();
    QWidget other;  // the user was working in another program
    QDialog question(&window);
    bool questionActive = false;
    QTimer::singleShot(0, &question, [&] {
        other.show();
        other.activateWindow();
        WaitFor([&] { return QApplication::activeWindow() == &other; });
        registry.BringToFront(*registry.FindWindow("TFrmQel1", "Qelmora"));
        questionActive = WaitFor([&] { return QApplication::activeWindow() == &question; });
        question.accept();
    });
    question.exec();
    EXPECT_TRUE(questionActive);
}
