// MapWindow: the screen map editor's window ("tessary"). It owns the map, the editor
// state, the character sheet and the background picture, wires the buttons, menus,
// keys and mouse to MapEditor, and handles the files: ".dat" maps, "edit.ini", the
// exports, the sheet builder and dropped pictures.
//
// Every question to the user goes through platform::Prompts; the option and sheet
// builder dialogs run through execDialog, which tests replace to drive them.
//
// Differences from the original that protect the user's work: a ".dat" of another
// length than the map is read as far as it fits and the user is told; a save that
// would cut a longer file short asks first; a failed save leaves the old file and a
// save keeps links and ownership (platform::SaveDocumentFile); every change of a cell
// (drags, Clear and Fill included) sets the "@" mark, so closing asks to save. A
// dropped picture becomes the background only and never resizes the map; only its
// top-left part that the view can show is read, on a worker thread (a progress dialog
// with Cancel shows when it takes long), and a newer drop replaces a read under way.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MapConfig.h"
#include "Image.h"
#include "MapEditor.h"
#include "Prompts.h"
#include "ScreenMap.h"
#include "SettingsList.h"
#include "qt/BackgroundJob.h"

class QDialog;

namespace platform {
class WindowLink;
}

namespace tessary {

class MapCanvas;
class OutputWindow;

class MapWindow : public QMainWindow {
    Q_OBJECT
public:
    // Throws when the default sheet "fonts37.bmp" in appDir cannot be read.
    // screenArea: the screen's available area; empty: the primary screen's. A view
    // larger than it loses columns and rows for this run (the settings keep it).
    MapWindow(platform::Prompts& prompts, std::string appDir, QWidget* parent = nullptr, QSize screenArea = {});
    ~MapWindow() override;

    // Runs a modal dialog; tests replace it to answer the dialog without a user.
    std::function<int(QDialog&)> execDialog;

    // Commands.
    void openMap();
    bool saveMap();
    void saveMapAs();
    bool confirmMapSave();
    void options();
    void chrEdit();
    void adoptSheet(const std::string& path);
    void exportBasic();
    void exportCcz80();
    void clearMap();
    void fillMap();
    void spoit();
    void text();
    void editKey(EditorKey key);
    void dropFiles(const std::vector<std::string>& names);
    void timerFired();
    void mouseDown(int x, int y, MouseButton button, bool shift);
    void mouseMove(int x, int y, bool left, bool right);

    const ScreenMap& map() const { return *m_map; }
    const MapEditor& editor() const { return *m_editor; }
    const platform::SettingsList& settings() const { return m_settings; }
    const std::string& currentFile() const { return m_curFile; }
    const QImage& background() const { return m_background; }
    // The read of a dropped picture.
    platform::BackgroundJob& backgroundRead() { return m_backgroundRead; }
    bool mouseReady() const { return m_mouseReady; }
    QString modifyMark() const;
    QString statusText() const;
    MapCanvas* canvas() const { return m_canvas; }
    OutputWindow* outputWindow() const { return m_output; }
    platform::WindowLink* windowLink() const { return m_link; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    QWidget* buildButtons();
    void loadSheet(const std::string& path);
    void apply(const Effects& fx);
    void updateModifyMark();
    void updateStatus();
    void redrawMap();
    void redrawStrip();
    void blockMouse();
    bool writeMap(const std::string& path);
    bool saveMapTo(const std::string& path);
    void run(const std::function<void()>& handler);
    // Pixels the map's cells may take on the screen.
    QSize cellRoom() const;

    platform::Prompts& m_prompts;
    std::string m_appDir;
    std::string m_iniPath;
    platform::SettingsList m_settings;
    MapConfig m_config;
    std::unique_ptr<ScreenMap> m_map;
    std::unique_ptr<MapEditor> m_editor;
    pixel::Image m_sheet;
    QImage m_sheetPicture;
    QImage m_background;
    std::string m_curFile;
    std::string m_seriesDir;
    QSize m_screenArea;
    bool m_mouseReady = true;
    QTimer m_timer;
    MapCanvas* m_canvas = nullptr;
    QAction* m_modifyItem = nullptr;
    QAction* m_statusItem = nullptr;
    OutputWindow* m_output = nullptr;
    platform::WindowLink* m_link = nullptr;
    // Last, so that it ends first: no read arrives into a window being taken apart.
    platform::BackgroundJob m_backgroundRead{this};
};

}  // namespace tessary
