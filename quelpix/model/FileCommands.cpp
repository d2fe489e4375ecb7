/*
 * Carries out the file commands on a PixelEditor and remembers the BMP form of the file behind the
 * picture, so a later save can be encoded the same way. Reads end in loadImageFile and saves in
 * saveImageFile; both set m_form and m_formPath together, and a new picture clears both.
 * loadImageFile and applyNewSize replace the picture without asking, so unsaved changes must be
 * settled before they are called. The series list follows the editor's current file only when
 * rebuildSeries is called, which has to come after that file has changed.
 */
#include "FileCommands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "DocumentSave.h"
#include "FileSeries.h"
#include "HalftonePalette.h"

namespace fs = std::filesystem;

namespace quelpix {

using platform::Answer;
using platform::Buttons;

FileCommands::FileCommands(PixelEditor& editor, platform::Prompts& prompts, platform::SettingsList& settings,
                           std::string appDir, PngWriter* png, PictureReader* reader)
    : m_editor(editor),
      m_prompts(prompts),
      m_settings(settings),
      m_appDir(std::move(appDir)),
      m_png(png),
      m_reader(reader) {}

// Yes passes on the result of save(), so a user who then declines to overwrite the file also stops
// the command that asked. An exception from save() stops it as well.
bool FileCommands::confirmSave() {
    if (!m_editor.modified()) return true;
    switch (m_prompts.message("Save current image?", "Prompt", Buttons::YesNoCancel)) {
    case Answer::Yes: return save();
    case Answer::No: return true;
    default: return false;
    }
}

void FileCommands::newImage() {
    if (!confirmSave()) return;
    m_editor.newPicture();
    forgetFile();
}

// Both go together: a form left behind would be used by saveImageFile to encode a picture that
// never came from that file.
void FileCommands::forgetFile() {
    m_form.reset();
    m_formPath.clear();
}

void FileCommands::applyNewSize(const std::optional<NewSizeInput>& input) {
    int w = m_editor.image().width(), h = m_editor.image().height();
    if (input) {
        // Both values are checked before either is taken.
        auto nw = ParseInt(input->width), nh = ParseInt(input->height);
        if (!nw) throw std::runtime_error("'" + input->width + "' is not a valid integer value");
        if (!nh) throw std::runtime_error("'" + input->height + "' is not a valid integer value");
        if (!Limits::ImageSide.contains(*nw) || !Limits::ImageSide.contains(*nh))
            throw std::runtime_error("the size must be " + std::to_string(Limits::ImageSide.min) + " to " +
                                     std::to_string(Limits::ImageSide.max) + " pixels");
        w = *nw;
        h = *nh;
    }
    m_editor.newPictureOfSize(w, h);
    forgetFile();
}

void FileCommands::open() {
    if (!confirmSave()) return;
    auto path = m_prompts.openFile("Open", bmpFolder(), "*.bmp (*.bmp)");
    if (!path) return;
    // These steps sit in the callback because the series and the caption both come from the file
    // that loadImageFile has just made current. The lambda holds this, so the object must outlive
    // a read still in progress.
    loadImageFile(*path, [this] {
        rebuildSeries();
        m_editor.showTransient(m_editor.caption(), true);
    });
}

void FileCommands::loadImageFile(const std::string& path, std::function<void()> then) {
    // Read first: a file that cannot be read leaves the current picture as it was.
    auto take = [this, path, then = std::move(then)](pixel::BmpFile file) {
        m_editor.loadPicture(std::move(file.image), path);
        m_form = std::move(file.form);
        m_formPath = path;
        // openSeriesItem passes no callback, and calling an empty std::function would throw.
        if (then) then();
    };
    if (m_reader)
        m_reader->read(path, std::move(take));
    else
        take(pixel::ReadBmpFile(path));
}

// Fills gaps: with 1.bmp and 3.bmp present the result is 2.bmp.
std::string FileCommands::nextNumberedPath() const {
    for (unsigned n = 1;; ++n) {
        fs::path p = fs::path(bmpFolder()) / (std::to_string(n) + ".bmp");
        std::error_code ec;
        // exists() also returns false when the lookup fails, so the error code is tested too;
        // otherwise a folder that cannot be read would seem to have a free name.
        if (!fs::exists(p, ec) && !ec) return p.string();
        if (ec) throw std::runtime_error("cannot look into " + bmpFolder() + ": " + ec.message());
    }
}

bool FileCommands::save() {
    if (!m_editor.curFile().empty()) return saveImageFile(m_editor.curFile());
    std::error_code ec;
    // A folder that already exists sets no error here, so ec means it could not be made.
    fs::create_directories(bmpFolder(), ec);
    if (ec) throw std::runtime_error("cannot make the folder " + bmpFolder() + ": " + ec.message());
    return saveImageFile(nextNumberedPath());
}

namespace {

bool HasExtension(const fs::path& p, const std::string& lowerExt) {
    std::string ext = p.extension().string();
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == lowerExt;
}

}  // namespace

std::string SaveAsTarget(const std::string& chosen) {
    fs::path p(chosen);
    if (HasExtension(p, ".bmp")) return chosen;
    // A typed ".png" names the PNG copy; the BMP itself goes beside it.
    if (HasExtension(p, ".png")) return p.replace_extension(".bmp").string();
    // Appended rather than replaced, so "cat.v2" becomes "cat.v2.bmp" and keeps its ".v2".
    return chosen + ".bmp";
}

void FileCommands::saveAs() {
    std::string start = m_editor.curFile().empty() ? bmpFolder() + "/" : m_editor.curFile();
    auto chosen = m_prompts.saveFile("Save as", start, "*.bmp (*.bmp)", "bmp");
    if (!chosen) return;
    const std::string path = SaveAsTarget(*chosen);
    // The dialog asked about the name it returned; a changed name may replace another file.
    std::error_code ec;
    if (path != *chosen && fs::exists(path, ec) &&
        m_prompts.message(path + " already exists.\nDo you want to replace it?", "Save as", Buttons::YesNo,
                          {platform::Icon::Warning, Answer::No}) != Answer::Yes)
        return;
    if (!saveImageFile(path)) return;
    rebuildSeries();
    // With the copy switched on, saveImageFile has already tried to write it: for a chosen "a.png"
    // the BMP is "a.bmp" and its copy "a.png", the very name typed.
    if (HasExtension(*chosen, ".png") && m_settings.value("Png") != "1")
        m_prompts.message("The picture was saved as " + path + " only. " + *chosen +
                              " was not written: the PNG copy is off (Edit, Option, Save as PNG).",
                          "Save as", Buttons::Ok, {platform::Icon::Information, {}});
}

void FileCommands::savePlusPlus() {
    const std::string& cur = m_editor.curFile();
    if (cur.empty()) {
        m_prompts.message("Can't save++", "Error", Buttons::Ok);
        return;
    }
    fs::path p(cur);
    // Only the file name is passed on, so the folder part of the path stays as it is.
    auto next = pixel::IncrementedName(p.filename().string());
    if (!next) {
        m_prompts.message("Can't save++", "Error", Buttons::Ok);
        return;
    }
    std::string path = (p.parent_path() / *next).string();
    std::error_code ec;
    if (fs::exists(path, ec) && m_prompts.message(path + " exists", "overwrite?", Buttons::YesNo) != Answer::Yes)
        return;
    if (saveImageFile(path)) rebuildSeries();
}

// Works on a copy, so the Save256 conversion reaches the file while the picture being edited keeps
// its own depth.
bool FileCommands::saveImageFile(const std::string& path) {
    pixel::Image copy = m_editor.image();
    if (m_settings.value("Save256") == "1") copy = copy.converted(8, pixel::HalftonePalette());
    std::error_code ec;
    // The plain comparison comes first; equivalent() then catches another spelling of the same
    // file. With ec it returns false instead of throwing when the target does not exist yet.
    const bool overItsFile = m_form && (path == m_formPath || fs::equivalent(path, m_formPath, ec));
    if (overItsFile && !pixel::WritesAsRead(copy, *m_form) &&
        m_prompts.message(path + " was read as " + pixel::DescribeForm(*m_form) + ".\nIt can only be written as " +
                              pixel::DescribeForm(copy) + ".\nSave over it?",
                          "Save", Buttons::YesNo, {platform::Icon::Warning, Answer::No}) != Answer::Yes)
        return false;
    const std::string bytes = m_form ? pixel::EncodeBmp(copy, *m_form) : pixel::EncodeBmp(copy);
    // Encoding and writing come before any state changes: if either throws, the form, the modified
    // flag and the current file stay as they were.
    platform::SaveDocumentFile(path, bytes);
    // Taken from the bytes just written, so the next save is compared with what the file now
    // holds, not with what was first read.
    m_form = pixel::DecodeBmpForm(bytes);
    m_formPath = path;
    m_editor.setModified(false);
    m_editor.setCurFile(path, copy.bitsPerPixel());
    m_editor.showTransient("Saved as " + fs::path(path).filename().string());
    if (m_settings.value("Png") == "1" && m_png) {
        std::string png = fs::path(path).replace_extension(".png").string();
        // An opened file named ".png" would be replaced by its own copy.
        if (png == path) {
            m_prompts.message("The BMP file was saved, but not its PNG copy: it would replace " + path + " itself.",
                              "failed", Buttons::Ok);
            return true;
        }
        // Caught here because the BMP is already saved: an exception passed on would make the
        // whole save look failed and skip the caller's rebuildSeries.
        try {
            m_png->writePng(path, png);
        } catch (const std::exception& e) {
            m_prompts.message(std::string("The BMP file was saved, but not its PNG copy: ") + e.what(), "failed",
                              Buttons::Ok);
        }
    }
    return true;
}

void FileCommands::rebuildSeries() {
    fs::path p(m_editor.curFile());
    m_series = p.empty() ? std::vector<std::string>{} : pixel::ListSeries(p.parent_path(), p.filename().string());
}

// Saves a modified picture without asking first, unlike open(). The name is a bare file name,
// looked up in the current file's folder, and the series list is left as it is.
void FileCommands::openSeriesItem(const std::string& name) {
    if (m_editor.modified() && !save()) return;
    loadImageFile((fs::path(m_editor.curFile()).parent_path() / name).string());
}

void FileCommands::nextInSeries() {
    if (m_series.empty()) return;
    auto next = pixel::NextInSeries(m_series, fs::path(m_editor.curFile()).filename().string());
    if (next) openSeriesItem(*next);
}

std::vector<std::string> FileCommands::paletteNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    // The error-code forms keep a missing folder from throwing: the list is then empty, and an
    // error on the way ends the loop with the names found so far.
    for (fs::directory_iterator it(paletteFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The ending is cut off because palettePath adds it again: "abc.bmp" is listed as "abc".
        // The length test leaves out a file named just ".bmp".
        if (name.size() > 4 && name.substr(name.size() - 4) == ".bmp") names.push_back(name.substr(0, name.size() - 4));
    }
    std::sort(names.begin(), names.end(), pixel::SeriesLess);
    return names;
}

bool FileCommands::applyOptions(const OptionInput& input) {
    // Changes go into a copy, and m_settings takes it only after the file is saved, so a refused
    // value or a failed save leaves the settings in use untouched.
    platform::SettingsList changed = m_settings;
    if (auto problem = OptionsProblem(input)) {
        m_prompts.message(*problem, "Option", Buttons::Ok, {platform::Icon::Stop, {}});
        return false;
    }
    StoreOptions(changed, input);
    if (auto problem = ViewFitProblem(input, m_screenArea)) {
        m_prompts.message(*problem, "Option", Buttons::Ok, {platform::Icon::Warning, {}});
        return false;
    }
    changed.save(iniPath());
    m_settings = changed;
    m_prompts.message("please reboot.", "Option", Buttons::Ok);
    return true;
}

}  // namespace quelpix
