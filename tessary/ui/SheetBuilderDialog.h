// The "chr edit" dialog: builds a character sheet from a series of single-glyph
// bitmaps (SheetBuilder does the work). Open sheet and Save sheet choose the file the
// map editor adopts on OK; "Load" picks one file of a series, and a click on the
// sheet places the whole series from the clicked cell.
//
// Placed glyphs reach a file only through Save sheet; OK with unsaved placements asks
// first rather than dropping them silently. For one second after Open sheet and Save
// sheet, clicks on the sheet are ignored, so the click that closed a file dialog
// cannot place a series by accident.
#pragma once

#include <QDialog>
#include <QTimer>

#include <string>
#include <vector>

#include "Prompts.h"
#include "SheetBuilder.h"

class QLabel;

namespace tessary {

class SheetView;

class SheetBuilderDialog : public QDialog {
    Q_OBJECT
public:
    SheetBuilderDialog(platform::Prompts& prompts, std::string appDir, const pixel::Image& currentSheet,
                       std::string sheetPath, std::string seriesDir, QWidget* parent = nullptr);
    ~SheetBuilderDialog() override;

    const std::string& sheetPath() const { return m_sheetPath; }
    const std::string& seriesDir() const { return m_seriesDir; }
    const std::vector<std::string>& seriesList() const { return m_seriesList; }
    const SheetBuilder& builder() const { return m_builder; }
    bool builderReady() const { return m_ready; }
    QString countText() const;

    // The commands, each behind the error guard.
    void openSheet();
    void saveSheet();
    void loadSeries();
    void placeAt(int x, int y);
    void accept() override;
    void timerFired();

private:
    bool saveSheetNow();
    void block();
    void showPreview();

    platform::Prompts& m_prompts;
    std::string m_appDir;
    std::string m_sheetPath;
    std::string m_seriesDir;
    std::vector<std::string> m_seriesList;
    SheetBuilder m_builder;
    bool m_ready = true;
    QTimer m_timer;
    SheetView* m_view;
    QLabel* m_preview;
    QLabel* m_count;
};

}  // namespace tessary
