/*
 * Builds the window and carries control both ways between the widgets and the editor. Menu items
 * and buttons wrap their commands in run(), which guards them and then rebuilds the series menu.
 * Changes in PixelEditor come back through its listener to onChange(), which redraws what that
 * kind of change affects. layOut() places the views at computed coordinates and decides between a
 * window of fixed size and a scrolled one. The constructor depends on its order: settings, editor,
 * file commands, widgets, menus, layout, and the listener last.
 */
#include "MainWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "Bmp.h"
#include "ColorSwatch.h"
#include "EditView.h"
#include "PaletteView.h"
#include "PreviewView.h"

namespace quelpix {

namespace {

// Menu captions built from file names are taken literally.
QString Literal(const std::string& text) { return QString::fromStdString(text).replace("&", "&&"); }

// The title bar, the frame and the menu bar, which are not known before the window is
// shown: what the screen's available area loses before the client area.
const QSize WindowChrome(8, 64);

// Ten buttons plus three gaps of 8: with buttonW = 30 this is 324, just where btnNextChr, which
// starts at 9 * 30 + 24 = 294, ends. A button or gap added in buildButtons() has to be counted
// here too.
int ButtonRowWidth(const ViewSettings& v) { return 10 * v.buttonW + 24; }

// Small drawn pictures for the buttons that have no standard icon.
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return QIcon(pm);
}

}  // namespace

MainWindow::MainWindow(const std::string& appDir, platform::Prompts& prompts, Dialogs& dialogs, QSize screenArea)
    : m_appDir(appDir), m_prompts(prompts), m_dialogs(dialogs), m_screenArea(screenArea) {
    setWindowTitle("pixmoor");
    if (m_screenArea.isEmpty() && QGuiApplication::primaryScreen())
        m_screenArea = QGuiApplication::primaryScreen()->availableGeometry().size();
    // A screen area of 1024 x 768 leaves 1016 x 704 for the client area. The edit view is fitted
    // to this room, and layOut() tests against the same figure.
    const QSize room = m_screenArea - WindowChrome;
    // The file name is appended directly, so appDir has to end with a path separator.
    const std::string iniPath = appDir + "pixmoor.ini";
    if (!m_settings.load(iniPath)) m_settings.setText("Save256=0\r\n");
    m_editor = std::make_unique<PixelEditor>(FitToArea(ReadViewSettings(m_settings), {room.width(), room.height()}));
    // Made before FileCommands, which takes a pointer to it. Its guard calls run(), which uses
    // m_files and m_chrs, so no read may deliver before both are set.
    m_reader = std::make_unique<BackgroundPictureReader>(this, [this](const std::function<void()>& c) { run(c); });
    m_files = std::make_unique<FileCommands>(*m_editor, m_prompts, m_settings, appDir, &m_png, m_reader.get());
    m_files->setScreenArea({room.width(), room.height()});

    m_client = new QWidget(this);
    setCentralWidget(m_client);
    m_scroll = new QScrollArea(m_client);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget;
    m_scroll->setWidget(m_body);
    m_editView = new EditView(*m_editor, m_body);
    m_palette = new PaletteView([this](pixel::Color c) { m_editor->setCurColor(c); }, m_body);
    m_palette->setPicture(pixel::ReadBmp(m_files->palette256Path(1)));
    // The side is dotSize, and layOut() relies on that when it places the preview below the
    // swatch.
    m_swatch = new ColorSwatch(m_editor->view().dotSize, [this] { chooseColor(); }, m_body);
    m_preview = new PreviewView(*m_editor, m_body);
    // A plain QWidget fills its own background only with autoFillBackground set; then the
    // palette's Window colour makes the tick a solid red bar.
    for (QWidget** tick : {&m_tickH, &m_tickV}) {
        *tick = new QWidget(m_body);
        (*tick)->setAutoFillBackground(true);
        QPalette pal = (*tick)->palette();
        pal.setColor(QPalette::Window, QColor(255, 0, 0));
        (*tick)->setPalette(pal);
    }
    m_tickH->setFixedSize(4, 2);
    m_tickV->setFixedSize(2, 4);

    // Comes before layOut(), which measures the menu bar for a scrolled window, and before the
    // listener, which uses m_mod and m_tools.
    buildMenus();
    auto* box = new QVBoxLayout(m_client);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(buildButtons());
    box->addWidget(m_scroll);
    layOut();
    move(0, 16);

    m_timer.setSingleShot(true);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_editor->timerFired(); });
    // Installed last, because onChange() uses the views, the menus and the timer. Earlier changes
    // are not reported to the window, so the swatch and the ticks are brought up to date by hand
    // below.
    m_editor->setListener([this](PixelEditor::Change c) { onChange(c); });
    showSwatch();
    syncTicks();
}

// The listener captures this; clearing it keeps a change reported during destruction from reaching
// onChange() when members are already gone.
MainWindow::~MainWindow() { m_editor->setListener(nullptr); }

// The series menu is rebuilt after each command, so that no command has to know whether it changed
// the series.
void MainWindow::run(const std::function<void()>& command) {
    platform::Guard(m_prompts, command, "pixmoor");
    refreshSeriesMenu();
}

void MainWindow::buildMenus() {
    auto add = [this](QMenu* menu, const QString& caption, std::function<void()> command) {
        QAction* a = menu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, command] { run(command); });
        return a;
    };
    // The lambdas below capture these references and so refer to the objects themselves, not to
    // locals of this method. They stay valid only as long as the editor and the FileCommands are
    // never replaced.
    PixelEditor& ed = *m_editor;
    FileCommands& files = *m_files;

    QMenu* file = menuBar()->addMenu("&File");
    add(file, "&New", [&files] { files.newImage(); });
    add(file, "New size", [this] { newSize(); });
    add(file, "&Open", [&files] { files.open(); })->setShortcut(QKeySequence::Open);
    add(file, "&Save", [&files] { files.save(); })->setShortcut(QKeySequence::Save);
    add(file, "&Save as...", [&files] { files.saveAs(); });
    add(file, "Save++", [&files] { files.savePlusPlus(); });
    file->addSeparator();
    // close() leads to closeEvent(), which calls confirmSave() under its own guard, so this item
    // does not go through run().
    connect(file->addAction("&Quit"), &QAction::triggered, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu("&Edit");
    add(edit, "&Undo", [&ed] { ed.undo(); })->setShortcut(QKeySequence::Undo);
    QMenu* shift = edit->addMenu("Shift");
    add(shift, "Up", [&ed] { ed.shiftUp(); });
    add(shift, "Right", [&ed] { ed.shiftRight(); });
    add(shift, "Down", [&ed] { ed.shiftDown(); });
    add(shift, "Left", [&ed] { ed.shiftLeft(); });
    QMenu* mirror = edit->addMenu("Mirror");
    add(mirror, "Virtical", [&ed] { ed.mirrorLeftRight(); });
    add(mirror, "Horizontal", [&ed] { ed.mirrorTopBottom(); });
    add(edit, "Rotate", [&ed] { ed.rotate(); });
    add(edit, "Clear", [&ed] { ed.clear(); });
    add(edit, "Option", [this] { options(); });

    QMenu* pen = menuBar()->addMenu("&Pen");
    // The group is exclusive: ticking one tool unticks the rest. Each action keeps its tool's
    // number in data(), so that onChange() can move the tick when the tool is chosen elsewhere, as
    // by btnPaint.
    m_tools = new QActionGroup(this);
    const std::pair<const char*, Tool> tools[] = {
        {"&Pen", Tool::Pen}, {"&Erase", Tool::Erase}, {"P&aint", Tool::Paint},
        {"&Spoit", Tool::Spoit}, {"&Replace", Tool::Replace}};
    for (auto [caption, tool] : tools) {
        QAction* a = add(pen, caption, [&ed, tool] { ed.selectTool(tool); });
        a->setCheckable(true);
        a->setData(int(tool));
        a->setChecked(tool == Tool::Pen);
        m_tools->addAction(a);
    }

    QMenu* color = menuBar()->addMenu("C&olor");
    QMenu* sixteen = color->addMenu("16");
    for (const std::string& name : files.paletteNames())
        add(sixteen, Literal(name), [this, name] { loadPalette(m_files->palettePath(name)); });
    for (int n = 1; n <= 3; ++n)
        add(color, QString("256-%1").arg(n), [this, n] { loadPalette(m_files->palette256Path(n)); });

    m_chrs = menuBar()->addMenu("&Chrs");
    // An indicator, not a command: nothing is connected to it, and onChange() sets its text to "*"
    // while the editor reports the picture as modified.
    m_mod = menuBar()->addAction(QString());
}

// Looks for the object names given in buildButtons(); an unknown name gives null.
QToolButton* MainWindow::button(const char* name) const { return m_client->findChild<QToolButton*>(name); }

QWidget* MainWindow::buildButtons() {
    const ViewSettings& v = m_editor->view();
    FileCommands& files = *m_files;
    PixelEditor& ed = *m_editor;
    QStyle* s = style();
    const int bw = v.buttonW;
    struct Def {
        const char* name;
        const char* tip;
        QIcon icon;
        int left;
        std::function<void()> command;
    };
    // Each left edge is the button's column times bw, plus 8 for every gap before it; the gaps set
    // apart the file, tool, scroll and series buttons.
    const Def defs[] = {
        {"btnNew", "New", s->standardIcon(QStyle::SP_FileIcon), 0, [&files] { files.newImage(); }},
        {"btnOpen", "Open (Ctrl+O)", s->standardIcon(QStyle::SP_DialogOpenButton), bw, [&files] { files.open(); }},
        {"btnSave", "Save (Ctrl+S)", s->standardIcon(QStyle::SP_DialogSaveButton), 2 * bw,
         [&files] { files.save(); }},
        {"btnPaint", "Paint: fill an area with the current colour", DrawnIcon([](QPainter& p) {
             // A tipped bucket pouring a drop of paint.
             p.setPen(QPen(Qt::black, 1.5));
             p.setBrush(QColor(210, 210, 210));
             p.drawPolygon(QPolygonF({{3, 11}, {12, 4}, {19, 13}, {10, 20}}));
             p.setBrush(Qt::NoBrush);
             // Qt counts arc angles in sixteenths of a degree: this one starts at 30 degrees and
             // runs 150 counterclockwise.
             p.drawArc(QRectF(5, 1, 12, 12), 30 * 16, 150 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(40, 120, 220));
             p.drawPolygon(QPolygonF({{12, 4}, {19, 13}, {16, 14}, {10, 7}}));
             p.drawEllipse(QPointF(20, 19), 2.5, 3.5);
         }), 3 * bw + 8, [&ed] { ed.selectTool(Tool::Paint); }},
        {"btnSpoit", "Spoit: pick a colour from the image", DrawnIcon([](QPainter& p) {
             p.setPen(QPen(Qt::black, 3));
             p.drawLine(5, 19, 17, 7);
             p.setBrush(Qt::black);
             p.drawEllipse(QPoint(18, 6), 3, 3);
         }), 4 * bw + 8, [&ed] { ed.selectTool(Tool::Spoit); }},
        {"btnLeft", "Scroll left", s->standardIcon(QStyle::SP_ArrowLeft), 5 * bw + 16, [&ed] { ed.scrollLeft(); }},
        {"btnUp", "Scroll up", s->standardIcon(QStyle::SP_ArrowUp), 6 * bw + 16, [&ed] { ed.scrollUp(); }},
        {"btnDown", "Scroll down", s->standardIcon(QStyle::SP_ArrowDown), 7 * bw + 16, [&ed] { ed.scrollDown(); }},
        {"btnRight", "Scroll right", s->standardIcon(QStyle::SP_ArrowRight), 8 * bw + 16,
         [&ed] { ed.scrollRight(); }},
        {"btnNextChr", "Next file of the series", s->standardIcon(QStyle::SP_MediaSkipForward), 9 * bw + 24,
         [&files] { files.nextInSeries(); }},
    };
    // The bar has no layout and its buttons sit at fixed places, so the minimum width is what
    // keeps the last one from being cut off.
    auto* bar = new QWidget(m_client);
    bar->setFixedHeight(v.buttonH);
    bar->setMinimumWidth(ButtonRowWidth(v));
    for (const auto& d : defs) {
        auto* b = new QToolButton(bar);
        b->setObjectName(d.name);
        b->setToolTip(d.tip);
        b->setIcon(d.icon);
        b->setIconSize(QSize(24, 24));
        b->setFocusPolicy(Qt::NoFocus);
        // PlaceButton: every button ButtonW x ButtonH on the top row.
        b->setGeometry(d.left, 0, v.buttonW, v.buttonH);
        // defs ends with this call, so the slot keeps its own copy of the command.
        auto command = d.command;
        connect(b, &QToolButton::clicked, this, [this, command] { run(command); });
    }
    return bar;
}

// Places the children of m_body, then sizes the window round them. It runs again for a new image
// size, so each branch has to override the limits and scroll bar policy that the other may have
// left.
void MainWindow::layOut() {
    const ViewSettings& v = m_editor->view();
    const int d = v.dotSize;
    const int viewHeight = d * v.height2;
    const int pw = m_palette->width();
    m_editView->move(0, 0);
    m_palette->move(0, viewHeight + 1);
    m_swatch->move(pw + 1, viewHeight + 1);
    // With d = 16 and viewHeight = 512 the swatch covers rows 513 to 528 and the image starts at
    // 530, which leaves row 529 free between them.
    m_preview->placeImageAt(QPoint(pw + 1, viewHeight + d + 2));
    const QRect preview = m_preview->geometry();
    // right() and bottom() of a QRect are the last pixel inside it, hence the + 1 to get a size.
    const QSize body(std::max({d * v.width2, ButtonRowWidth(v), m_swatch->geometry().right() + 1, preview.right() + 1}),
                     std::max(m_palette->geometry().bottom() + 1, preview.bottom() + 1));
    m_body->setFixedSize(body);
    m_laidOutImage = QSize(m_editor->image().width(), m_editor->image().height());

    // The menu bar is not counted, as WindowChrome has already taken it off the room.
    const QSize needed(body.width(), v.buttonH + body.height());
    const QSize room = m_screenArea - WindowChrome;
    if (needed.width() <= room.width() && needed.height() <= room.height()) {
        // The window takes the size of what it shows, as the designed window did.
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        setScrollBars(Qt::ScrollBarAlwaysOff);
        m_scroll->setFixedSize(body);
        m_client->setFixedSize(needed);
    } else {
        // A fixed size left from a smaller image would keep the window as it was.
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setScrollBars(Qt::ScrollBarAsNeeded);
        m_scroll->setMinimumSize(0, 0);
        m_scroll->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // However small the window is made, the button row stays whole and a strip one cell high,
        // or the whole body if that is lower, is left under it.
        m_client->setMinimumSize(ButtonRowWidth(v), v.buttonH + std::min(d, body.height()));
        // Room for the scroll bars, so that one of them does not bring the other.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // With needed = 1200 x 600, bars of 16 and a room of 1016 x 704, the client opens at 1016
        // x 616 and may grow to 1216 x 616.
        const QSize shown = (needed + QSize(bar, bar)).boundedTo(room);
        m_client->setMaximumSize(needed + QSize(bar, bar));
        m_client->resize(shown);
        // The client sits below the menu bar, so the window is higher by that much.
        resize(shown + QSize(0, menuBar()->sizeHint().height()));
    }
    // Place everything now, not at the next show or event loop pass.
    m_client->layout()->activate();
    layout()->activate();
}

void MainWindow::setScrollBars(Qt::ScrollBarPolicy policy) {
    m_scroll->setHorizontalScrollBarPolicy(policy);
    m_scroll->setVerticalScrollBarPolicy(policy);
}

// The preview is at 2x, so a tick 2 pixels thick spans one image row or column: the first that the
// edit view shows. With scrollY = 10 and the image's top at 530, the row tick is at 550. The
// position is read from the preview, so this has to follow layOut().
void MainWindow::syncTicks() {
    QPoint p = m_preview->imageGeometry().topLeft();
    m_tickH->move(p.x() - 4, p.y() + 2 * m_editor->scrollY());
    m_tickV->move(p.x() + 2 * m_editor->scrollX(), p.y() - 4);
    // A negative offset marks no row or column of the image, and its tick would land
    // outside the preview, over the palette picture.
    m_tickH->setVisible(m_editor->scrollY() >= 0);
    m_tickV->setVisible(m_editor->scrollX() >= 0);
}

void MainWindow::onChange(PixelEditor::Change c) {
    switch (c) {
    case PixelEditor::Change::Image:
        m_preview->refresh();
        // Laying out again resizes a scrolled window, so a change that keeps the image's size
        // skips it; otherwise a window the user had resized would jump back.
        if (m_laidOutImage != QSize(m_editor->image().width(), m_editor->image().height())) layOut();
        m_editView->update();
        // shownColor() depends on the image, so the swatch may change though the current colour
        // did not.
        showSwatch();
        syncTicks();
        break;
    case PixelEditor::Change::Pixels:
        m_preview->refreshArea(m_editor->changedArea());
        m_editView->updateArea(m_editor->changedArea());
        break;
    case PixelEditor::Change::Scroll:
        m_editView->update();
        syncTicks();
        break;
    case PixelEditor::Change::Caption: setWindowTitle(QString::fromStdString(m_editor->caption())); break;
    case PixelEditor::Change::Modified: m_mod->setText(m_editor->modified() ? "*" : ""); break;
    case PixelEditor::Change::Tool:
        for (QAction* a : m_tools->actions()) a->setChecked(a->data().toInt() == int(m_editor->tool()));
        break;
    case PixelEditor::Change::Color: showSwatch(); break;
    // Starting a running timer begins its second anew, so timerFired() comes one second after the
    // last request.
    case PixelEditor::Change::StartTimer: m_timer.start(); break;
    }
}

void MainWindow::showSwatch() {
    // A paletted or 16-bit image paints the nearest colour it holds: show that one.
    m_swatch->setColor(m_editor->image().shownColor(m_editor->curColor()));
}

void MainWindow::refreshSeriesMenu() {
    m_chrs->clear();
    for (const std::string& name : m_files->series()) {
        QAction* a = m_chrs->addAction(Literal(name));
        // The caption has its ampersands doubled, so the slot keeps the plain name instead of
        // reading it back from the action.
        connect(a, &QAction::triggered, this, [this, name] { run([this, name] { m_files->openSeriesItem(name); }); });
    }
}

void MainWindow::loadPalette(const std::string& path) {
    // Read first: a picture that cannot be read keeps the palette shown.
    m_palette->setPicture(pixel::ReadBmp(path));
}

// confirmSave() comes before the dialog, and a refusal ends the command there. A cancelled dialog
// passes nullopt on, so applyNewSize() has to accept an empty value.
void MainWindow::newSize() {
    if (!m_files->confirmSave()) return;
    auto input = m_dialogs.askNewSize(this, m_editor->image().width(), m_editor->image().height());
    m_files->applyNewSize(input);
}

void MainWindow::options() {
    OptionInput current = CurrentOptions(m_editor->view(), m_editor->image().width(), m_editor->image().height(),
                                         m_settings);
    // Called while the dialog is still open. With a guard of its own, a failure is dealt with here
    // and not by the outer run(); applied then stays false, and the dialog keeps what was typed.
    m_dialogs.askOptions(this, current, [this](const OptionInput& input) {
        bool applied = false;
        platform::Guard(m_prompts, [&] { applied = m_files->applyOptions(input); }, "pixmoor");
        return applied;
    });
}

// A click on the swatch does not come through the menus' add(), so this calls run() itself.
void MainWindow::chooseColor() {
    run([this] {
        if (auto c = m_dialogs.askColor(this, m_editor->curColor())) m_editor->setCurColor(*c);
    });
}

// Goes down one menu level for each caption. Captions must equal text() exactly, with the & marks
// and with && for an ampersand in a file name. Of several matches the last counts; a caption not
// found, or an empty path, gives null.
QAction* MainWindow::action(const QStringList& path) const {
    QList<QAction*> actions = menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == caption) found = a;
        if (!found) return nullptr;
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

// proceed starts as false, so a failure inside confirmSave() keeps the window open, just as a
// refusal does.
void MainWindow::closeEvent(QCloseEvent* e) {
    bool proceed = false;
    platform::Guard(m_prompts, [&] { proceed = m_files->confirmSave(); }, "pixmoor");
    if (proceed) {
        e->accept();
    } else {
        e->ignore();
    }
}

}  // namespace quelpix
