// The pixel editor's window ("pixmoor"): button row, zoomed edit view, palette picture,
// colour swatch and the 2x preview with its two red ticks, laid out from the settings
// at start and again whenever the image's size changes. State and commands live in
// PixelEditor and FileCommands; the window shows them and runs every command behind
// the prompt guard.
//
// A big picture is read on a worker thread while the window answers, under a progress
// dialog with Cancel (BackgroundPictureReader).
//
// The window never grows past the screen: at start an edit view larger than the
// screen's available area loses columns and rows (the settings file is not changed),
// and when the whole window would not fit, everything below the button row goes into
// one scroll area and the window can be resized.
#pragma once

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <string>

#include "BackgroundPictureReader.h"
#include "Dialogs.h"
#include "FileCommands.h"
#include "PixelEditor.h"
#include "Prompts.h"
#include "QtPngWriter.h"
#include "SettingsList.h"

class QAction;
class QActionGroup;
class QMenu;
class QScrollArea;
class QToolButton;

namespace quelpix {

class ColorSwatch;
class EditView;
class PaletteView;
class PreviewView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Throws when "col256_1.bmp" cannot be read from appDir. screenArea: the screen's
    // available area; empty: the primary screen's.
    MainWindow(const std::string& appDir, platform::Prompts& prompts, Dialogs& dialogs, QSize screenArea = {});
    ~MainWindow() override;

    PixelEditor& editor() { return *m_editor; }
    FileCommands& files() { return *m_files; }
    BackgroundPictureReader& reader() { return *m_reader; }
    const platform::SettingsList& settings() const { return m_settings; }

    EditView* editView() const { return m_editView; }
    PreviewView* preview() const { return m_preview; }
    PaletteView* palette() const { return m_palette; }
    ColorSwatch* swatch() const { return m_swatch; }
    QWidget* tickH() const { return m_tickH; }
    QWidget* tickV() const { return m_tickV; }
    QToolButton* button(const char* name) const;
    // A menu command by its path of captions, e.g. {"&Edit", "Shift", "Up"}.
    QAction* action(const QStringList& path) const;
    QAction* modifiedMark() const { return m_mod; }
    QMenu* seriesMenu() const { return m_chrs; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QTimer& timer() { return m_timer; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    QWidget* buildButtons();
    void layOut();
    void onChange(PixelEditor::Change c);
    void run(const std::function<void()>& command);
    void refreshSeriesMenu();
    void loadPalette(const std::string& path);
    void newSize();
    void options();
    void chooseColor();
    void syncTicks();
    void setScrollBars(Qt::ScrollBarPolicy policy);
    void showSwatch();

    std::string m_appDir;
    platform::Prompts& m_prompts;
    Dialogs& m_dialogs;
    platform::SettingsList m_settings;
    QtPngWriter m_png;
    std::unique_ptr<PixelEditor> m_editor;
    std::unique_ptr<FileCommands> m_files;
    // After m_files, so that it goes first and no read it started arrives into a
    // FileCommands that is gone.
    std::unique_ptr<BackgroundPictureReader> m_reader;

    EditView* m_editView = nullptr;
    PreviewView* m_preview = nullptr;
    PaletteView* m_palette = nullptr;
    ColorSwatch* m_swatch = nullptr;
    QWidget* m_tickH = nullptr;
    QWidget* m_tickV = nullptr;
    QWidget* m_client = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    QSize m_screenArea;
    QSize m_laidOutImage;
    QAction* m_mod = nullptr;
    QMenu* m_chrs = nullptr;
    QActionGroup* m_tools = nullptr;
    QTimer m_timer;
};

}  // namespace quelpix
