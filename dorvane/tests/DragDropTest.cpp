/*
 * Drives the file window's drags and drops with hand-made Qt events, so no real pointer or drop
 * target is needed. Incoming drops go to the window as an enter and a drop event, and settle()
 * runs before the copied files are checked. Outgoing drags end in a recorder placed in the
 * window's environment, or are rendered through a DropMimeData that asks the window for its
 * selection. The last tests call the entry points directly and follow the hand-off, which is armed
 * by an action, fired by a deactivation and received by a registered window endpoint.
 */
#include "WindowTestSupport.h"

#include "DragSource.h"
#include "DropFilesData.h"
#include "DropMimeData.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidget>
#include <QUrl>

namespace dorvane {
namespace {

// The arguments of one drag start. The formats are copied out of the caller's array, so they can
// be checked after the call has returned.
struct RecordedDrag {
    uint32_t renderMessage = 0, endMessage = 0;
    std::vector<uint32_t> formats;
    uint32_t effects = 0;
};

// Each start adds one record to drags, so its size tells how many drags the window has begun so
// far in a test.
class DragDropFixture : public WindowFixture {
protected:
    // Opens the window with a drag starter that records instead of running a drag loop.
    TFrmFile& openWithDragRecorder() {
        file("app/dorvan.ini", "");
        FileWindowEnv env = testEnv();
        env.startDrag = [this](QWidget*, uint32_t render, uint32_t end, const uint32_t* formats, uint32_t count,
                               uint32_t effects) {
            drags.push_back({render, end, std::vector<uint32_t>(formats, formats + count), effects});
            // Runs while the window is still inside its own start call, which is what lets a test
            // drop something on the window in the middle of its drag.
            if (duringDrag) duringDrag();
            return -1;
        };
        window = std::make_unique<TFrmFile>(std::move(env));
        return *window;
    }
    // Sends the enter event before the drop, as a real drag would. The paths must be UTF-8,
    // because fromStdString decodes them as such; other bytes would be replaced on the way into
    // the QUrl. The mime data lives on this stack frame, so the window has to take the paths
    // before the call returns.
    static void drop(TFrmFile& w, const std::vector<std::string>& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const auto& p : paths) urls << QUrl::fromLocalFile(QString::fromStdString(p));
        mime.setUrls(urls);
        // Move is offered beside copy, so that copying is the window's own choice and not the one
        // action left to it.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
    }
    // An item view gets its mouse events on the viewport, so the position is in viewport
    // coordinates, the same ones row() and empty() return. As in Qt, button is the one that
    // changed and buttons are those still held: a move passes NoButton with the held button, a
    // release the reverse.
    static void mouse(TFrmFile& w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, at, w.list()->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(w.list()->viewport(), &e);
    }
    // Below the rows, where a press selects nothing.
    static QPointF empty(TFrmFile& w) { return QPointF(5, w.list()->viewport()->height() - 2); }
    // The rectangle is valid only once the list is laid out, so the tests show the window and
    // process events before they ask for a row.
    static QPointF row(TFrmFile& w, int i) { return w.list()->visualItemRect(w.list()->topLevelItem(i)).center(); }
    std::vector<RecordedDrag> drags;
    std::function<void()> duringDrag;  // runs inside the drag, as the drag's loop would
};

TEST_F(DragDropFixture, ALinuxDropOfAFolderAndTwoFilesOpensTheFolderAndCopiesTheFiles) {
    folder("work/into");
    folder("outside");
    file("outside/one b.txt", "1");
    file("outside/two.txt", "2");
    TFrmFile& w = open({});
    // The folder stands between the two files, so the files after it must still go to the folder
    // that was open at the drop, work, and not to work/into, which the drop opens in a second tab.
    drop(w, {path("outside/one b.txt"), path("work/into"), path("outside/two.txt")});
    settle();
    EXPECT_EQ(w.tabCount(), 2);
    EXPECT_EQ(w.currentFolder(), path("work/into"));
    // The count is of the dropped paths: two files copied and one folder opened make 3.
    EXPECT_EQ(w.statusText(), "ｺﾋﾟｰ 3個");
    EXPECT_EQ(*platform::ReadFileBytes(path("work/one b.txt")), "1");
    EXPECT_EQ(*platform::ReadFileBytes(path("work/two.txt")), "2");
    EXPECT_TRUE(std::filesystem::exists(path("outside/two.txt")));  // copied, never moved
}

TEST_F(DragDropFixture, ADropAsksBeforeReplacingAndIsRefusedWhileTheHandOffIsArmed) {
    folder("outside");
    file("outside/a.txt", "new");
    file("outside/b.txt", "b");
    file("work/a.txt", "old");
    TFrmFile& w = open({});
    conflicts = {ConflictAnswer::Skip};
    drop(w, {path("outside/a.txt")});
    settle();
    EXPECT_EQ(*platform::ReadFileBytes(path("work/a.txt")), "old");
    EXPECT_EQ(conflictsAsked, std::vector<std::string>{path("work/a.txt")});

    w.action("mnDragStart")->trigger();
    EXPECT_TRUE(w.handOffArmed());
    // While the hand-off is armed both ways in are tried, the drop event and the direct call to
    // dropFiles, and neither may copy.
    drop(w, {path("outside/b.txt")});
    w.dropFiles({path("outside/b.txt")});
    // Without this wait a missing b.txt could merely mean that the copy had not run yet.
    settle();
    EXPECT_FALSE(std::filesystem::exists(path("work/b.txt")));
}

TEST_F(DragDropFixture, TheDragStartsOnTheFourthMoveWithAButtonHeldAndOnlyOnce) {
    file("work/a.txt");
    TFrmFile& w = openWithDragRecorder();
    w.resize(900, 700);
    w.show();
    QApplication::processEvents();
    const QPointF nowhere = empty(w), onA = row(w, 0);
    mouse(w, QEvent::MouseButtonPress, nowhere, Qt::LeftButton, Qt::LeftButton);
    // Six moves are more than the four a drag needs, so only the empty selection can hold it back.
    for (int i = 0; i < 6; ++i) mouse(w, QEvent::MouseMove, nowhere, Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(drags.empty());  // nothing selected
    mouse(w, QEvent::MouseButtonRelease, nowhere, Qt::LeftButton, Qt::NoButton);

    mouse(w, QEvent::MouseButtonPress, onA, Qt::RightButton, Qt::RightButton);
    // Selected after the press, so the drag has its row whatever the right button's press did to
    // the selection.
    w.selectRows({"a.txt"});
    for (int i = 0; i < 3; ++i) mouse(w, QEvent::MouseMove, onA, Qt::NoButton, Qt::RightButton);
    EXPECT_TRUE(drags.empty());
    mouse(w, QEvent::MouseMove, onA, Qt::NoButton, Qt::RightButton);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].renderMessage, 1124u);
    EXPECT_EQ(drags[0].endMessage, 0u);
    EXPECT_EQ(drags[0].formats, std::vector<uint32_t>{15});
    EXPECT_EQ(drags[0].effects, 0x80000007u);
    // Eight moves would be enough for two more drags if the count simply began again after a
    // start.
    for (int i = 0; i < 8; ++i) mouse(w, QEvent::MouseMove, onA, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(drags.size(), 1u);  // not again until the button is let go
    mouse(w, QEvent::MouseButtonRelease, onA, Qt::RightButton, Qt::NoButton);
    w.action("mnDragStart")->trigger();  // armed: no drag
    mouse(w, QEvent::MouseButtonPress, onA, Qt::LeftButton, Qt::LeftButton);
    for (int i = 0; i < 4; ++i) mouse(w, QEvent::MouseMove, onA, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drags.size(), 1u);
}

TEST_F(DragDropFixture, ADropOnItsOwnSourceDoesNothing) {
    folder("work/sub");
    file("work/sub/inner.txt");
    TFrmFile& w = openWithDragRecorder();
    w.resize(900, 700);
    w.show();
    QApplication::processEvents();
    // Drops the dragged folder on the window while its drag is running. Taken as an ordinary drop,
    // it would open work/sub in a second tab, as the same drop does at the end of the test once
    // the drag is over.
    duringDrag = [&] { drop(w, {path("work/sub")}); };
    const QPointF onSub = row(w, 0);
    mouse(w, QEvent::MouseButtonPress, onSub, Qt::LeftButton, Qt::LeftButton);
    w.selectRows({"sub"});
    for (int i = 0; i < 4; ++i) mouse(w, QEvent::MouseMove, onSub, Qt::NoButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, onSub, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(w.tabCount(), 1);
    EXPECT_EQ(w.currentFolder(), path("work"));
    // A drop from elsewhere is still taken.
    drop(w, {path("work/sub")});
    EXPECT_EQ(w.tabCount(), 2);
}

TEST_F(DragDropFixture, APressOnARowDragsInsteadOfSelectingByMoving) {
    for (const char* n : {"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}) file(std::string("work/") + n);
    TFrmFile& w = openWithDragRecorder();
    w.resize(900, 700);
    w.show();
    QApplication::processEvents();
    // Reads the names from the top row down, so the expected lists are in row order and not in the
    // order of selection.
    auto selected = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < w.list()->topLevelItemCount(); ++i)
            if (w.list()->topLevelItem(i)->isSelected()) out.push_back(w.list()->topLevelItem(i)->text(0).toStdString());
        return out;
    };
    // A press on an unselected row selects only it; moving down drags that one row.
    w.selectRows({"d.txt", "e.txt"});
    mouse(w, QEvent::MouseButtonPress, row(w, 0), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(selected(), std::vector<std::string>{"a.txt"});
    // The moves cross rows 1 to 4, which in a plain item view could stretch the selection over
    // them; the fourth one, on e.txt, starts the drag with a.txt still the only selected row.
    for (int i = 1; i <= 4; ++i) mouse(w, QEvent::MouseMove, row(w, std::min(i, 4)), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(selected(), std::vector<std::string>{"a.txt"});
    // The recorder is not handed the drag's picture, so it is read from the property the window
    // leaves it in.
    EXPECT_FALSE(w.property("dragPixmap").value<QPixmap>().isNull());
    mouse(w, QEvent::MouseButtonRelease, row(w, 4), Qt::LeftButton, Qt::NoButton);

    // A press on a selected row keeps the selection for the drag; a click makes it the
    // only one.
    w.selectRows({"b.txt", "c.txt"});
    // Row 2 is c.txt. The press cannot yet know whether a drag or a click follows, so both rows
    // must stay selected; the click further down narrows them to c.txt once the button is let go
    // without a move.
    mouse(w, QEvent::MouseButtonPress, row(w, 2), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(selected(), (std::vector<std::string>{"b.txt", "c.txt"}));
    for (int i = 0; i < 4; ++i) mouse(w, QEvent::MouseMove, row(w, 3), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(drags.size(), 2u);
    EXPECT_EQ(selected(), (std::vector<std::string>{"b.txt", "c.txt"}));
    mouse(w, QEvent::MouseButtonRelease, row(w, 3), Qt::LeftButton, Qt::NoButton);
    mouse(w, QEvent::MouseButtonPress, row(w, 2), Qt::LeftButton, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, row(w, 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(selected(), std::vector<std::string>{"c.txt"});
}

TEST_F(DragDropFixture, TheDragRendersTheSelectionOnlyWhenTheTargetAsks) {
    file("work/a b.txt");
    file("work/\xE9\x9F\xB3.bas");
    file("work/c.txt");
    TFrmFile& w = open({});
    DropMimeData data(&w, 1124, {15});
    // The format is named even with nothing selected, since formats() does not render; the request
    // for the data does, and comes back empty.
    EXPECT_EQ(data.formats(), QStringList{"text/uri-list"});
    EXPECT_TRUE(data.data("text/uri-list").isEmpty());  // nothing selected: nothing rendered
    w.selectRows({"a b.txt", "\xE9\x9F\xB3.bas"});
    const std::string expected = UriListFromPaths({path("work/a b.txt"), path("work/\xE9\x9F\xB3.bas")});
    EXPECT_EQ(data.data("text/uri-list").toStdString(), expected);
    // QMimeData::urls() reads text/uri-list, so this goes through the same rendering as data()
    // above.
    QList<QUrl> urls = data.urls();
    ASSERT_EQ(urls.size(), 2);
    EXPECT_EQ(urls[1].toLocalFile().toStdString(), path("work/\xE9\x9F\xB3.bas"));
    // Each request renders anew: a changed selection gives the new list.
    w.selectRows({"c.txt"});
    EXPECT_EQ(data.data("text/uri-list").toStdString(), UriListFromPaths({path("work/c.txt")}));
    // What Qt itself would write for the same file decodes to the same path.
    QUrl ours = QUrl::fromEncoded(QByteArray::fromStdString(UriListFromPaths({path("work/a b.txt")})).trimmed());
    EXPECT_EQ(ours, QUrl::fromLocalFile(QString::fromStdString(path("work/a b.txt"))));
    // Format 15 gave text/uri-list above; with format 1 alone there is nothing to offer.
    DropMimeData other(&w, 1124, {1});
    EXPECT_TRUE(other.formats().isEmpty());
}

TEST_F(DragDropFixture, TheModuleEntryPoints) {
    const char* names[] = {"/tmp/a", "/tmp/\xC3\xA9"};
    platform::HGLOBAL h = _CreateDropFileMem(names, 2);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(platform::BlockBytes(h), *BuildDropFiles({"/tmp/a", "/tmp/\xC3\xA9"}, true));
    // Frees the block, so it has to come after the comparison that reads its bytes.
    platform::DragFinish(h);
    EXPECT_EQ(_CreateDropFileMem(nullptr, 1), nullptr);
    TFrmFile& w = open({});
    const uint32_t formats[] = {15};
    // A null widget or an empty set of effects is turned down with -1, the same result as a drag
    // that nothing takes, so the caller cannot tell them apart by it.
    EXPECT_EQ(_OLE_IDropSource_Start(nullptr, 1124, 0, formats, 1, 1), -1);
    EXPECT_EQ(_OLE_IDropSource_Start(&w, 1124, 0, formats, 1, 0), -1);  // no effect allowed
    // Nothing takes the drop here (the headless platform has no drop targets): the
    // result is -1 and the end message says the drag was cancelled.
    struct EndRecorder : QWidget {
        bool event(QEvent* e) override {
            if (e->type() == DragMessageEvent::kType) ends.push_back(static_cast<DragMessageEvent*>(e)->param);
            return QWidget::event(e);
        }
        std::vector<int64_t> ends;
    } source;
    EXPECT_EQ(_OLE_IDropSource_Start(&source, 1124, 1125, formats, 1, 1), -1);
    // No events are processed between the start and this check, so the message must have been
    // delivered before the call returned, and just once.
    EXPECT_EQ(source.ends, std::vector<int64_t>{kDragDropSCancel});
}

TEST_F(DragDropFixture, TheHandOffPostsTheSelectionToTheSuiteWindowActivatedNext) {
    file("work/one.bas");
    file("work/two.bas");
    file("work/three.bas");
    TFrmFile& w = open({});
    platform::WindowRegistry registry(root / "runtime" / "msx-suite");
    platform::WindowEndpoint editor(registry, "TFrmQel1", "Qelmora - one.bas");
    // The mark is what this endpoint has over the one in the next test, where the hand-off finds
    // no target and stays armed.
    editor.markActivated();

    w.selectRows({"one.bas", "three.bas"});
    w.action("mnDragStart")->trigger();
    EXPECT_EQ(w.statusText(), "Drag");
    // Stands in for the user's switch to another window, the moment at which an armed hand-off
    // looks for its target.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&w, &deactivate);
    EXPECT_FALSE(w.handOffArmed());
    EXPECT_EQ(w.statusText(), "Drop: Qelmora - one.bas");
    std::vector<platform::WindowMessage> got;
    ASSERT_TRUE(waitFor([&] {
        // What receive() returns is gathered in got, because the wait may poll several times
        // before the message is there.
        for (auto& m : editor.receive()) got.push_back(m);
        return !got.empty();
    }));
    ASSERT_EQ(got[0].kind, platform::WindowMessageKind::DropFiles);
    auto bytes = platform::BlockBytes(got[0].block);
    EXPECT_EQ(bytes[0], 16);  // the 16-byte form
    EXPECT_EQ(platform::DragQueryFiles(got[0].block),
              (std::vector<std::string>{path("work/one.bas"), path("work/three.bas")}));
    // The receiver frees the block it was sent, after it has read the names.
    platform::DragFinish(got[0].block);

    // With nothing selected nothing is posted; the status line is emptied.
    w.list()->clearSelection();
    w.action("mnDragStart")->trigger();
    QApplication::sendEvent(&w, &deactivate);
    EXPECT_FALSE(w.handOffArmed());
    EXPECT_EQ(w.statusText(), "");
    // The first message was already taken out above, so an empty result means that this second
    // hand-off posted nothing.
    EXPECT_TRUE(editor.receive().empty());
}

TEST_F(DragDropFixture, WithoutASuiteWindowActivatedLaterTheHandOffStaysArmedUntilANewListing) {
    file("work/one.bas");
    platform::WindowRegistry registry(root / "runtime" / "msx-suite");
    platform::WindowEndpoint older(registry, "TFrmQel1", "Qelmora");
    TFrmFile& w = open({});
    w.selectRows({"one.bas"});
    w.action("mnDragStart")->trigger();
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(&w, &deactivate);
    // The deactivation found no target, and the armed state outlives it; the new listing from
    // refresh() is what ends it, without posting anything to the endpoint.
    EXPECT_TRUE(w.handOffArmed());
    w.refresh();
    EXPECT_FALSE(w.handOffArmed());
    EXPECT_TRUE(older.receive().empty());
}

}  // namespace
}  // namespace dorvane
