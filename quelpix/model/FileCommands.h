// FileCommands: the pixel editor's file side: the "Save current image?" prompt, New and
// New size, Open, Save (numbered names in "bmp/"), Save as, Save++, the series menu,
// the palette pictures and the option dialog's OK. Questions go through
// platform::Prompts; errors are thrown (std::runtime_error with the reason) for the
// window's command guard to show, and a failed command changes nothing.
//
// A saved BMP keeps the image's depth and palette, or is converted to 8 bits with the
// fixed halftone palette when "Save256" is "1". It is written in the form of the file
// the picture was last read from or written to (masks, alpha, headers), so an unedited
// open and save gives the same bytes; where that form cannot be kept (RLE
// compression, bytes after the pixels, Save256's conversion), saving over that file
// first asks, naming both forms, with No as default. With "Png" = "1" a PNG copy is made
// from the BMP just written by the PngWriter (Qt's writer in the program); a failed
// copy is reported, the BMP stays saved. Pictures are read through the PictureReader
// (in the program: a big one on a worker thread, with progress and Cancel), so the
// steps after a read (the series menu, the mouse lock) wait for it.
//
//   FileCommands files(editor, prompts, settings, platform::AppDir(), &png);
//   files.save();   // unnamed: AppDir/bmp/1.bmp, 2.bmp, ... the first free number
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Bmp.h"
#include "EditorSettings.h"
#include "PixelEditor.h"
#include "Prompts.h"
#include "SettingsList.h"

namespace quelpix {

class PngWriter {
public:
    virtual ~PngWriter() = default;
    // Throws std::runtime_error naming the file when the copy cannot be made.
    virtual void writePng(const std::string& bmpPath, const std::string& pngPath) = 0;
};

// How Open and the series read a picture file. `take` gets the file read, on the
// caller's thread, at once or later (a reader that reads on another thread, with the
// window answering), or never: after Cancel, or a failure the reader reported.
class PictureReader {
public:
    virtual ~PictureReader() = default;
    virtual void read(const std::string& path, std::function<void(pixel::BmpFile)> take) = 0;
};

struct NewSizeInput {
    std::string width, height;
};

// The BMP that Save as writes for the name the dialog gave: a ".bmp" name as it is
// (in any letter case), a ".png" name with ".bmp" in its place, any other name with
// ".bmp" appended.
std::string SaveAsTarget(const std::string& chosen);

class FileCommands {
public:
    // Without a reader a picture is read at once, a failure thrown to the caller.
    FileCommands(PixelEditor& editor, platform::Prompts& prompts, platform::SettingsList& settings,
                 std::string appDir, PngWriter* png, PictureReader* reader = nullptr);

    // true: go on (saved or not wanted); false: the user cancelled or kept the file.
    bool confirmSave();

    void newImage();
    // After confirmSave and the size dialog: nothing (Cancel) clears at the old size.
    void applyNewSize(const std::optional<NewSizeInput>& input);

    void open();
    // The picture becomes the one edited once it is read; then `then` runs.
    void loadImageFile(const std::string& path, std::function<void()> then = {});

    // false when the user chose not to save over a file whose form would change.
    bool save();
    void saveAs();
    void savePlusPlus();
    bool saveImageFile(const std::string& path);

    const std::vector<std::string>& series() const { return m_series; }
    void rebuildSeries();
    void openSeriesItem(const std::string& name);
    void nextInSeries();

    std::string bmpFolder() const { return m_appDir + "bmp"; }
    std::string paletteFolder() const { return m_appDir + "../palette/"; }
    // Captions of the "16" palette menu: the pictures of the palette folder, by name.
    std::vector<std::string> paletteNames() const;
    std::string palette256Path(int n) const { return m_appDir + "col256_" + std::to_string(n) + ".bmp"; }
    std::string palettePath(const std::string& caption) const { return paletteFolder() + caption + ".bmp"; }

    // The option dialog's OK: "please reboot." and true, or false after a message
    // naming the field in error and its range, or the largest edit window that fits
    // the screen area; the dialog then stays open with what was typed.
    bool applyOptions(const OptionInput& input);
    void setScreenArea(ScreenArea area) { m_screenArea = area; }
    std::string iniPath() const { return m_appDir + "pixmoor.ini"; }

private:
    std::string nextNumberedPath() const;
    // A new picture, with no file behind it.
    void forgetFile();

    PixelEditor& m_editor;
    platform::Prompts& m_prompts;
    platform::SettingsList& m_settings;
    std::string m_appDir;
    PngWriter* m_png;
    PictureReader* m_reader;
    std::vector<std::string> m_series;
    ScreenArea m_screenArea;
    // The file the picture was last read from or written to, and its form.
    std::optional<pixel::BmpForm> m_form;
    std::string m_formPath;
};

}  // namespace quelpix
