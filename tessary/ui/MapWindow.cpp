/*
 * Turns user input into calls on the map editor and carries out what comes back. Buttons, menus,
 * keys and the canvas callbacks reach MapEditor, whose Effects go through apply, the place that
 * redraws, fills the clipboard, asks for text or closes the window. Loading, saving and closing
 * share the map's modified flag and m_curFile: the flag decides whether the user is asked first,
 * and both change only after a read or write has succeeded. Sheet and background are members the
 * canvas refers to, so replacing either must be followed by redrawMap.
 */
#include "MapWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "AtomicFile.h"
#include "DocumentSave.h"
#include "MapCanvas.h"
#include "MapExport.h"
#include "OptionDialog.h"
#include "OutputWindow.h"
#include "Pictures.h"
#include "SheetBuilderDialog.h"
#include "PrintText.h"
#include "qt/WindowLink.h"

namespace tessary {

namespace {

const char* const BaseCaption = "tessary";
const char* const DatFilter = "*.dat (*.dat)";
constexpr int ButtonWidth = 48;
constexpr int ButtonHeight = 40;
// A dropped picture's read shows its progress only when it takes longer than this:
// the corner of a PNG or BMP is there in a few hundredths of a second.
constexpr std::chrono::milliseconds BackgroundProgressDelay(300);

// The fallback serves an empty path alone; a bare file name yields an empty folder. For example
// "/maps/a.dat" gives "/maps".
std::string FolderOf(const std::string& path, const std::string& fallback) {
    if (path.empty()) return fallback;
    return std::filesystem::path(path).parent_path().string();
}

}  // namespace

// The order of construction matters: the sheet and settings come first because they decide the
// view size, then the map, the editor that works on it, the background sized to the view, and last
// the canvas, which refers to all of these. appDir must end with a separator, since file names are
// appended to it directly.
MapWindow::MapWindow(platform::Prompts& prompts, std::string appDir, QWidget* parent, QSize screenArea)
    : QMainWindow(parent), m_prompts(prompts), m_appDir(std::move(appDir)), m_screenArea(screenArea) {
    // An area passed by the caller wins; without one and without a primary screen the size stays
    // empty.
    if (m_screenArea.isEmpty() && QGuiApplication::primaryScreen())
        m_screenArea = QGuiApplication::primaryScreen()->availableGeometry().size();
    execDialog = [](QDialog& d) { return d.exec(); };
    m_iniPath = m_appDir + "edit.ini";
    loadSheet(m_appDir + "fonts37.bmp");
    LoadEditIni(m_settings, m_iniPath);
    // A sheet that cannot be read is answered with false instead of an exception. The default
    // sheet loaded above then stays in use, because loadSheet replaces nothing until its read has
    // succeeded.
    m_config = ReadMapConfig(m_settings, [this](const std::string& path) {
        try {
            loadSheet(path);
            return true;
        } catch (const std::exception&) {
            return false;
        }
    });
    // The second pixel-editor build keeps its glyphs in "pixmoorx/bmp"; the suite has
    // only the pixel editor's own folder, where its numbered saves go.
    const auto suiteDir = std::filesystem::path(m_appDir).parent_path().parent_path();
    // With an error code, is_directory reports a folder it cannot examine as false instead of
    // throwing. As for the path above, "/suite/tessary/" loses its trailing separator at the first
    // parent_path and its last folder at the second, leaving "/suite".
    std::error_code ec;
    m_seriesDir = (suiteDir / "pixmoorx" / "bmp").string();
    if (!std::filesystem::is_directory(m_seriesDir, ec)) m_seriesDir = (suiteDir / "pixmoor" / "bmp").string();

    // A window larger than the screen would leave most of the map out of reach.
    const MapConfig shown = FitViewToRoom(m_config, cellRoom().width(), cellRoom().height());
    // Just the view is taken over from the fitted copy; the map keeps its configured width and
    // height, and m_settings is left alone.
    m_config.viewWidth = shown.viewWidth;
    m_config.viewHeight = shown.viewHeight;
    m_map = std::make_unique<ScreenMap>(m_config.width, m_config.height);
    m_editor = std::make_unique<MapEditor>(*m_map, m_config.viewWidth, m_config.viewHeight);
    m_background = QImage(m_config.viewWidth * CellSize, m_config.viewHeight * CellSize, QImage::Format_RGB32);
    m_background.fill(Qt::black);

    auto* central = new QWidget(this);
    auto* box = new QVBoxLayout(central);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(buildButtons());
    m_canvas = new MapCanvas(*m_editor, m_sheetPicture, m_background, central);
    box->addWidget(m_canvas, 0, Qt::AlignLeft | Qt::AlignTop);
    setCentralWidget(central);
    buildMenus();
    m_canvas->onMouseDown = [this](int x, int y, MouseButton b, bool shift) { mouseDown(x, y, b, shift); };
    m_canvas->onMouseMove = [this](int x, int y, bool l, bool r) { mouseMove(x, y, l, r); };
    // The window takes its size from the fixed-size canvas and button row, so the user cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    move(0, 16);

    m_timer.setSingleShot(true);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &MapWindow::timerFired);

    // Both this redraw and updateModifyMark write into the menu bar items, so buildMenus must have
    // run before.
    redrawMap();
    setAcceptDrops(true);
    setWindowTitle(BaseCaption);
    updateModifyMark();
    m_canvas->setFocus();

    // Without the registry (an unusable runtime folder) the window still works; it
    // only cannot receive file lists from the suite's other programs.
    try {
        m_link = new platform::WindowLink(this, "TfrmEdit");
        m_link->onDropFiles = [this](const std::vector<std::string>& names) { dropFiles(names); };
    } catch (const std::exception&) {
        m_link = nullptr;
    }
}

MapWindow::~MapWindow() = default;

// For a 1920 x 1080 area this leaves 1912 pixels across and 976 minus CellSize down: 64 go to the
// window's chrome and 40 to the buttons. The constructor shrinks the view to this room, and
// options refuses a view that exceeds it.
QSize MapWindow::cellRoom() const {
    // The title bar, frame and menu bar, unknown before the window is shown, then the
    // button row and the strip above the map.
    const QSize chrome(8, 64);
    return m_screenArea - chrome - QSize(0, ButtonHeight + CellSize);
}

// Commands go through here so that what they throw, such as adoptSheet's error, reaches
// platform::Guard together with the window's prompts. Code that calls a command directly has to
// deal with its exceptions itself.
void MapWindow::run(const std::function<void()>& handler) {
    platform::Guard(m_prompts, handler);
}

QWidget* MapWindow::buildButtons() {
    auto* row = new QWidget(this);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto add = [&](const char* name, const QString& tip, const QIcon& icon, const QString& label,
                   std::function<void()> command) {
        auto* b = new QPushButton(icon, label, row);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setFixedSize(ButtonWidth, ButtonHeight);
        b->setFocusPolicy(Qt::NoFocus);  // keys must keep reaching the map
        // The command is captured by copy because the click comes long after this function and its
        // locals are gone.
        connect(b, &QPushButton::clicked, this, [this, command] { run(command); });
        box->addWidget(b);
    };
    QStyle* s = style();
    add("btnNew", "Clear", s->standardIcon(QStyle::SP_FileIcon), {}, [this] { clearMap(); });
    add("btnOpen", "Open (F3)", s->standardIcon(QStyle::SP_DialogOpenButton), {}, [this] { openMap(); });
    add("btnSave", "Save (F2)", s->standardIcon(QStyle::SP_DialogSaveButton), {}, [this] { saveMap(); });
    add("btnLeft", "Scroll left", s->standardIcon(QStyle::SP_ArrowLeft), {}, [this] { editKey(EditorKey::Left); });
    add("btnUp", "Scroll up", s->standardIcon(QStyle::SP_ArrowUp), {}, [this] { editKey(EditorKey::Up); });
    add("btnDown", "Scroll down", s->standardIcon(QStyle::SP_ArrowDown), {}, [this] { editKey(EditorKey::Down); });
    add("btnRight", "Scroll right", s->standardIcon(QStyle::SP_ArrowRight), {},
        [this] { editKey(EditorKey::Right); });
    add("BitBtn1", "Previous sheet row (Insert)", {}, "Ins", [this] { editKey(EditorKey::Insert); });
    add("btnNextChr", "Next sheet row (Delete)", {}, "Del", [this] { editKey(EditorKey::Delete); });
    add("btnSpoit", "Spoit: pick a cell's code", {}, "Sp", [this] { spoit(); });
    add("btnText", "Text", {}, "T", [this] { text(); });
    add("BitBtn2", "Export BASIC", {}, "BAS", [this] { exportBasic(); });
    box->addStretch();
    row->setFixedHeight(ButtonHeight);
    return row;
}

void MapWindow::buildMenus() {
    // An empty key sequence means the item gets no shortcut. As with the buttons, each command is
    // copied into its connection and runs through run.
    auto item = [this](QMenu* menu, const QString& text, const QKeySequence& key, std::function<void()> command) {
        QAction* a = menu->addAction(text);
        if (!key.isEmpty()) a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, command] { run(command); });
    };
    QMenu* file = menuBar()->addMenu("&File");
    item(file, "&Open", QKeySequence(Qt::Key_F3), [this] { openMap(); });
    item(file, "Save &as...", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveMapAs(); });
    item(file, "&Save", QKeySequence(Qt::Key_F2), [this] { saveMap(); });
    item(file, "&Chr Edit", QKeySequence(Qt::Key_F8), [this] { chrEdit(); });
    item(file, "&Option", QKeySequence(Qt::Key_F9), [this] { options(); });
    item(file, "Export BASIC", {}, [this] { exportBasic(); });
    item(file, "Export ccz80", QKeySequence(Qt::CTRL | Qt::Key_E), [this] { exportCcz80(); });
    file->addSeparator();
    // Quit takes the same road as the title bar's close button, so closeEvent still asks about
    // unsaved changes.
    item(file, "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
    QMenu* edit = menuBar()->addMenu("&Edit");
    item(edit, "Clear", {}, [this] { clearMap(); });
    item(edit, "Fill", {}, [this] { fillMap(); });
    edit->addSeparator();
    item(edit, "Spoit", {}, [this] { spoit(); });
    item(edit, "Text", {}, [this] { text(); });
    // These two menu bar entries serve as text fields: no command is connected to them, and
    // updateModifyMark and updateStatus write their texts.
    m_modifyItem = menuBar()->addAction(QString());
    m_modifyItem->setObjectName("mnModify1");
    m_statusItem = menuBar()->addAction(QString());
    m_statusItem->setObjectName("mnStatus");
}

// The picture is read into a local first, so a failed read throws before either member is touched
// and the old sheet stays whole. The canvas draws from m_sheetPicture, the editable copy stays in
// m_sheet for the sheet builder, and the caller does the redraw.
void MapWindow::loadSheet(const std::string& path) {
    pixel::Image sheet = ReadPicture(path);
    m_sheet = sheet;
    m_sheetPicture = pixel::ToQImage(m_sheet);
}

QString MapWindow::modifyMark() const { return m_modifyItem->text(); }
QString MapWindow::statusText() const { return m_statusItem->text(); }

// Mirrors the map's modified flag, so it has to be called after every place that sets or clears
// that flag.
void MapWindow::updateModifyMark() {
    QString mark = m_map->modified() ? "@" : "";
    if (m_modifyItem->text() != mark) m_modifyItem->setText(mark);
}

void MapWindow::updateStatus() {
    QString status = QString::fromStdString(m_editor->status());
    if (m_statusItem->text() != status) m_statusItem->setText(status);
}

// The window redraws through this and redrawStrip, not through the canvas directly, so that the
// status text follows the picture.
void MapWindow::redrawMap() {
    m_canvas->redrawMap();
    updateStatus();
}

void MapWindow::redrawStrip() {
    m_canvas->redrawStrip();
    updateStatus();
}

// For one second presses and moves are ignored, so mouse input left over from a file dialog does
// not change cells. A further call while the timer runs starts the second anew.
void MapWindow::blockMouse() {
    m_mouseReady = false;
    m_timer.start();
}

void MapWindow::timerFired() {
    m_mouseReady = true;
    m_timer.stop();
}

// Single cells are drawn first, so a full redraw asked for in the same Effects has the last word
// and shows them over the background. A full redraw includes the strip, hence the else.
void MapWindow::apply(const Effects& fx) {
    for (CellPos c : fx.cells) m_canvas->drawCell(c);
    if (fx.redrawMap)
        redrawMap();
    else if (fx.redrawStrip)
        redrawStrip();
    if (fx.clipboard) QGuiApplication::clipboard()->setText(QString::fromStdString(*fx.clipboard));
    updateModifyMark();
    if (fx.askText) {
        // A cancelled prompt stamps nothing, and a text with a problem is refused as a whole.
        // Accepted bytes produce Effects of their own, which are applied by a nested call.
        if (auto typed = m_prompts.input("Print", "", "")) {
            PrintBytes print = PrintTextBytes(*typed);
            if (!print.problem.empty())
                m_prompts.message(print.problem, "Print", platform::Buttons::Ok, {platform::Icon::Warning, {}});
            else
                apply(m_editor->stampText(print.bytes));
        }
    }
    // Closing comes last because closeEvent may ask about saving; by then the cells are drawn and
    // the mark is current.
    if (fx.close) close();
}

// Pressing on the map also takes the keyboard focus back, so that the editing keys work again
// after another widget had it.
void MapWindow::mouseDown(int x, int y, MouseButton button, bool shift) {
    if (!m_mouseReady) return;
    m_canvas->setFocus();
    run([&] { apply(m_editor->mouseDown(x, y, button, shift)); });
}

void MapWindow::mouseMove(int x, int y, bool left, bool right) {
    if (!m_mouseReady) return;
    apply(m_editor->mouseMove(x, y, left, right));
}

void MapWindow::editKey(EditorKey key) { apply(m_editor->key(key)); }

void MapWindow::keyPressEvent(QKeyEvent* event) {
    static const std::pair<int, EditorKey> Keys[] = {
        {Qt::Key_Escape, EditorKey::Esc}, {Qt::Key_Left, EditorKey::Left},     {Qt::Key_Up, EditorKey::Up},
        {Qt::Key_Right, EditorKey::Right}, {Qt::Key_Down, EditorKey::Down},    {Qt::Key_Insert, EditorKey::Insert},
        {Qt::Key_Delete, EditorKey::Delete}, {Qt::Key_M, EditorKey::M},        {Qt::Key_N, EditorKey::N},
    };
    // Modifiers are not compared, so Shift+M counts as M. A key missing from the table goes to the
    // base class.
    for (auto [qtKey, key] : Keys) {
        if (event->key() == qtKey) {
            run([&] { editKey(key); });
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

// Arming only changes the editor's state and yields no Effects, so nothing is redrawn here or in
// text; what follows comes through the next calls into the editor.
void MapWindow::spoit() { m_editor->armSpoit(); }
void MapWindow::text() { m_editor->armText(); }

void MapWindow::clearMap() {
    if (m_prompts.message("Clear?", "Confirm", platform::Buttons::OkCancel) != platform::Answer::Ok) return;
    apply(m_editor->clear());
}

void MapWindow::fillMap() {
    if (m_prompts.message("Fill?", "Confirm", platform::Buttons::OkCancel) != platform::Answer::Ok) return;
    apply(m_editor->fill());
}

// The result tells the caller whether it may go on. Yes counts only if the save succeeded, so a
// cancelled file dialog or failed write also stops the opening or closing; No goes on and gives up
// the changes.
bool MapWindow::confirmMapSave() {
    switch (m_prompts.message("Save modify?", "Confirm", platform::Buttons::YesNoCancel)) {
    case platform::Answer::Yes: return saveMap();
    case platform::Answer::No: return true;
    default: return false;
    }
}

// Until the file has been read, each early return leaves the map, its name and its mark as they
// were.
void MapWindow::openMap() {
    if (m_map->modified() && !confirmMapSave()) return;
    auto chosen = m_prompts.openFile("open", FolderOf(m_curFile, m_appDir), DatFilter);
    if (!chosen) return;
    // Only what fits the map: a huge file chosen by mistake is not taken into memory.
    auto file = platform::ReadFileStart(*chosen, m_map->cellCount());
    if (!file) {
        m_prompts.message(*chosen + ": cannot be read", "open", platform::Buttons::Ok, {platform::Icon::Stop, {}});
        return;
    }
    // The true file size is passed along with the bytes: for a map of 1000 cells and a file of
    // 1500 bytes, at most 1000 bytes are in memory, yet the message below can still name 1500.
    DatRead r = m_map->readDat(file->bytes, file->fileSize);
    m_curFile = *chosen;
    setWindowTitle(QString::fromStdString(std::string(BaseCaption) + " - " + m_curFile));
    // Cleared after the cells have been filled in, since a map just loaded equals its file, and
    // before updateModifyMark, which shows the flag.
    m_map->setModified(false);
    m_editor->resetView();
    redrawMap();
    updateModifyMark();
    if (!r.exact()) {
        std::string size = std::to_string(m_map->width()) + " x " + std::to_string(m_map->height());
        std::string what = r.fileSize < r.mapCells
                               ? "the cells after them keep their codes."
                               : "the rest of the file was not read; saving will ask before shortening it.";
        m_prompts.message(m_curFile + " holds " + std::to_string(r.fileSize) + " bytes, this map has " +
                              std::to_string(r.mapCells) + " cells (" + size + "). The first " +
                              std::to_string(r.cellsRead()) + " cells were read; " + what,
                          "open");
    }
    // Started after the size message, so the second counts from the moment the last dialog has
    // gone.
    blockMouse();
}

// Returns false both when the user declines and when the write fails, having already reported the
// failure; callers need no message of their own.
bool MapWindow::writeMap(const std::string& path) {
    std::error_code ec;
    auto onDisk = std::filesystem::file_size(path, ec);
    // A file that does not exist yet sets the error code, so a new name is saved without a
    // question. With 1000 cells, a file of 1500 bytes is asked about and one of 1000 is not.
    if (!ec && onDisk > m_map->cellCount()) {
        auto answer = m_prompts.message(path + " holds " + std::to_string(onDisk) + " bytes; this map has only " +
                                            std::to_string(m_map->cellCount()) +
                                            ", so saving cuts the file short. Save anyway?",
                                        "save", platform::Buttons::OkCancel);
        if (answer != platform::Answer::Ok) return false;
    }
    try {
        platform::SaveDocumentFile(path, m_map->toDat());
    } catch (const std::exception& e) {
        m_prompts.message(e.what(), "save", platform::Buttons::Ok, {platform::Icon::Stop, {}});
        return false;
    }
    return true;
}

// Only a map without a file asks for a name. False means the map was not written, which
// confirmMapSave hands on to whoever wanted to open or close.
bool MapWindow::saveMap() {
    std::string target = m_curFile;
    if (target.empty()) {
        auto chosen = m_prompts.saveFile("save", m_appDir, DatFilter, "dat");
        if (!chosen) return false;
        target = *chosen;
        blockMouse();
    }
    return saveMapTo(target);
}

bool MapWindow::saveMapTo(const std::string& path) {
    if (!writeMap(path)) return false;
    // A name becomes the map's file only once the map is in it: after a failed or
    // refused save, Save still writes the file the caption names.
    m_curFile = path;
    setWindowTitle(QString::fromStdString(std::string(BaseCaption) + " - " + m_curFile));
    m_map->setModified(false);
    updateModifyMark();
    return true;
}

void MapWindow::saveMapAs() {
    auto chosen = m_prompts.saveFile("save", m_curFile.empty() ? m_appDir : m_curFile, DatFilter, "dat");
    if (!chosen) return;
    saveMapTo(*chosen);
}

void MapWindow::options() {
    // One dialog object serves all rounds of the loop, which is why refused values are still in
    // the fields.
    OptionDialog dialog({m_settings.value("Width"), m_settings.value("Height"), m_settings.value("VW"),
                         m_settings.value("VH")},
                        this);
    // A view that cannot fit the screen is refused; the dialog comes back with what
    // was typed.
    OptionDialog::Values v;
    for (;;) {
        // Leaving the dialog any other way than by OK stores nothing, even after a refused
        // attempt.
        if (execDialog(dialog) != QDialog::Accepted) return;
        v = dialog.values();
        auto problem = ViewFitProblem(v[2], v[3], cellRoom().width(), cellRoom().height());
        if (!problem) break;
        m_prompts.message(*problem, "Option", platform::Buttons::Ok, {platform::Icon::Warning, {}});
    }
    // The values go into m_settings alone: the running map and view keep their sizes, and edit.ini
    // is written when the window closes.
    m_settings.setValue("Width", v[0]);
    m_settings.setValue("Height", v[1]);
    m_settings.setValue("VW", v[2]);
    m_settings.setValue("VH", v[3]);
    m_prompts.message("Please restart.", "Option");
    m_editor->setPalette(0, 0);
    redrawStrip();
    redrawMap();
}

void MapWindow::chrEdit() {
    SheetBuilderDialog dialog(m_prompts, m_appDir, m_sheet, m_settings.value("Bitmap"), m_seriesDir, this);
    int result = execDialog(dialog);
    // Taken back even when the dialog was cancelled, so the next one starts in the folder last
    // used.
    m_seriesDir = dialog.seriesDir();
    if (result == QDialog::Accepted) adoptSheet(dialog.sheetPath());
}

// An empty path is reported by throwing, so call this through run. If loadSheet throws, the redraw
// is not reached and the previous sheet stays on show.
void MapWindow::adoptSheet(const std::string& path) {
    m_settings.setValue("Bitmap", path);
    if (path.empty()) throw std::runtime_error("No character sheet was opened or saved; the sheet stays as it is.");
    loadSheet(path);
    redrawMap();
}

void MapWindow::exportBasic() {
    // The output window is made at the first export of either kind and then reused, each export
    // replacing its text. As a child of this window it is deleted by Qt.
    if (!m_output) m_output = new OutputWindow(this);
    m_output->showText(ExportBasic(*m_map));
}

void MapWindow::exportCcz80() {
    if (!m_output) m_output = new OutputWindow(this);
    m_output->showText(ExportCcz80(*m_map));
}

// Only the first name is used. The worker gets copies of the path and size and writes into a
// shared image, so it touches no member of the window; m_background is replaced in the completion
// callback. A picture smaller than the view is fine, as the canvas reads black beyond its edges.
void MapWindow::dropFiles(const std::vector<std::string>& names) {
    if (names.empty()) return;
    const std::string path = names.front();
    // Only what the view can show is kept: the background never moves with the view.
    const QSize keep = QSize(m_config.viewWidth, m_config.viewHeight) * CellSize;
    auto picture = std::make_shared<QImage>();
    const QString name = QFile::decodeName(QByteArray::fromStdString(std::filesystem::path(path).filename().string()));
    m_backgroundRead.start(
        QStringLiteral("Reading %1").arg(name), BackgroundProgressDelay,
        [path, keep, picture](platform::JobControl& control) { *picture = ReadPictureTopLeft(path, keep, &control); },
        [this, picture] {
            // Only the background changes: the map keeps its size and its cells.
            m_background = *picture;
            redrawMap();
        },
        [this](const std::string& why) { run([&] { throw std::runtime_error(why); }); });
}

void MapWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Links that are not local files are left out; if none remain, dropFiles gets an empty list and
// does nothing.
void MapWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> names;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) names.push_back(url.toLocalFile().toStdString());
    event->acceptProposedAction();
    dropFiles(names);
}

// An unmodified map closes without a question. When the user cancels or the save fails, the event
// is ignored before the settings are written or the output window is closed.
void MapWindow::closeEvent(QCloseEvent* event) {
    bool leave = true;
    run([&] { leave = !m_map->modified() || confirmMapSave(); });
    if (!leave) {
        event->ignore();
        return;
    }
    run([&] { m_settings.save(m_iniPath); });
    // The output window is a top-level window of its own, so it is closed along with this one.
    if (m_output) m_output->close();
    event->accept();
}

}  // namespace tessary
