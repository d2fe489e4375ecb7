/*
 * Runs the dialog around a SheetBuilder, which holds the sheet being edited, while the widgets
 * show only converted copies of it. After the builder's sheet changes, the view has to be given a
 * fresh picture, because nothing links the two. Loading a series fills a folder and a list of
 * names, and a later click joins them into paths and hands those to the builder. Opening and
 * saving set the sheet path that the caller reads back, and both start the pause during which
 * clicks are dropped.
 */
#include "SheetBuilderDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <filesystem>

#include "Bmp.h"
#include "FileSeries.h"
#include "Pictures.h"

namespace tessary {

// The sheet canvas: shows the top-left 592 x 592 pixels of the sheet being built.
class SheetView : public QWidget {
public:
    // The fixed size keeps one widget pixel equal to one sheet pixel, so click positions need no
    // scaling.
    explicit SheetView(QWidget* parent) : QWidget(parent) { setFixedSize(SheetSide, SheetSide); }
    void setPicture(const QImage& picture) {
        m_picture = picture;
        update();
    }
    // Receives widget pixels, not cells; while it is empty, clicks do nothing.
    std::function<void(int, int)> onClick;

protected:
    // The black fill covers whatever a picture smaller than the widget leaves bare.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.drawImage(0, 0, m_picture);
    }
    void mousePressEvent(QMouseEvent* e) override {
        if (onClick) onClick(int(e->position().x()), int(e->position().y()));
    }

private:
    QImage m_picture;
};

namespace {

const char* const BmpFilter = "*.bmp (*.bmp)";

}  // namespace

// Edits a canvas made from currentSheet; the caller's image is const and stays as it was.
SheetBuilderDialog::SheetBuilderDialog(platform::Prompts& prompts, std::string appDir,
                                       const pixel::Image& currentSheet, std::string sheetPath,
                                       std::string seriesDir, QWidget* parent)
    : QDialog(parent),
      m_prompts(prompts),
      m_appDir(std::move(appDir)),
      m_sheetPath(std::move(sheetPath)),
      m_seriesDir(std::move(seriesDir)),
      m_builder(SheetCanvasFrom(currentSheet)) {
    setWindowTitle("chr edit");
    move(0, 32);
    auto* box = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto button = [&](QStyle::StandardPixmap icon, const QString& tip, const QString& name) {
        auto* b = new QPushButton(style()->standardIcon(icon), QString(), this);
        b->setToolTip(tip);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        return b;
    };
    auto* open = button(QStyle::SP_DialogOpenButton, "Open sheet", "btnOpen");
    auto* save = button(QStyle::SP_DialogSaveButton, "Save sheet", "btnSave");
    auto* load = button(QStyle::SP_DirOpenIcon, "Pick a series", "btnLoadD");
    m_preview = new QLabel(this);
    m_preview->setFixedSize(CellSize, CellSize);
    row->addWidget(m_preview);
    m_count = new QLabel("(0)", this);
    m_count->setObjectName("lblCnt");
    row->addWidget(m_count);
    row->addStretch();
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("BitBtn2");
    auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), this);
    cancel->setObjectName("BitBtn3");
    cancel->setToolTip("Cancel");
    row->addWidget(ok);
    row->addWidget(cancel);
    box->addLayout(row);
    m_view = new SheetView(this);
    box->addWidget(m_view);

    connect(open, &QPushButton::clicked, this, &SheetBuilderDialog::openSheet);
    connect(save, &QPushButton::clicked, this, &SheetBuilderDialog::saveSheet);
    connect(load, &QPushButton::clicked, this, &SheetBuilderDialog::loadSeries);
    connect(ok, &QPushButton::clicked, this, &SheetBuilderDialog::accept);
    // Cancel goes straight to reject, so the question about unsaved glyphs is asked only on OK.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_view->onClick = [this](int x, int y) { placeAt(x, y); };
    m_timer.setSingleShot(true);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &SheetBuilderDialog::timerFired);

    m_view->setPicture(pixel::ToQImage(m_builder.sheet()));
    showPreview();
}

SheetBuilderDialog::~SheetBuilderDialog() = default;

QString SheetBuilderDialog::countText() const { return m_count->text(); }

// Starting a timer that is already running restarts it, so a second call within the pause gives a
// full new second.
void SheetBuilderDialog::block() {
    m_ready = false;
    m_timer.start();
}

// The stop matters when this public method is called directly: no timeout is left pending.
void SheetBuilderDialog::timerFired() {
    m_ready = true;
    m_timer.stop();
}

void SheetBuilderDialog::showPreview() {
    m_preview->setPixmap(QPixmap::fromImage(pixel::ToQImage(m_builder.preview())));
}

void SheetBuilderDialog::openSheet() {
    platform::Guard(m_prompts, [&] {
        auto path = m_prompts.openFile("Open sheet", m_appDir, BmpFilter);
        if (!path) return;
        // Reading comes first: if it throws, the sheet, the view and m_sheetPath keep their
        // earlier values.
        m_builder.setSheet(ReadPicture(*path));
        m_view->setPicture(pixel::ToQImage(m_builder.sheet()));
        m_sheetPath = *path;
        block();
    });
}

// Returns false only when the file prompt is cancelled; a failed write throws to the caller's
// guard.
bool SheetBuilderDialog::saveSheetNow() {
    auto path = m_prompts.saveFile("Save sheet", m_appDir, BmpFilter, "bmp");
    if (!path) return false;
    const std::string& target = *path;
    pixel::WriteBmp(target, m_builder.sheet());
    // Reached only after the write succeeded, so a failed save still counts as unsaved in accept.
    m_builder.markSaved();
    m_sheetPath = target;
    block();
    return true;
}

void SheetBuilderDialog::saveSheet() {
    platform::Guard(m_prompts, [&] { saveSheetNow(); });
}

void SheetBuilderDialog::loadSeries() {
    platform::Guard(m_prompts, [&] {
        std::error_code ec;
        // With the error code overload, a folder that is missing or can't be examined gives false
        // instead of throwing.
        std::string start = std::filesystem::is_directory(m_seriesDir, ec) ? m_seriesDir : std::string();
        auto path = m_prompts.openFile("Pick a series", start, BmpFilter);
        if (!path) return;
        std::filesystem::path chosen(*path);
        // An unreadable file throws here, before the series folder, list and count are touched.
        pixel::Image glyph = ReadPicture(chosen);
        // Shows the picked glyph without involving the builder; the next placement replaces it
        // with the builder's own preview.
        m_preview->setPixmap(QPixmap::fromImage(pixel::ToQImage(ScaleToCell(glyph))));
        m_seriesDir = chosen.parent_path().string();
        m_seriesList = pixel::ListSeries(chosen.parent_path(), chosen.filename().string());
        m_count->setText(QString("(%1)").arg(m_seriesList.size()));
    });
}

void SheetBuilderDialog::placeAt(int x, int y) {
    // Negative positions must be refused here, since integer division rounds toward zero: x = -1
    // would otherwise land in column 0.
    if (!m_ready || x < 0 || y < 0) return;
    std::vector<std::filesystem::path> files;
    for (const auto& name : m_seriesList) files.push_back(std::filesystem::path(m_seriesDir) / name);
    // Whatever was placed before a failing file stays, so redraw in any case.
    platform::Guard(m_prompts, [&] { m_builder.place({x / CellSize, y / CellSize}, files, ReadPicture); });
    m_view->setPicture(pixel::ToQImage(m_builder.sheet()));
    showPreview();
}

// Answering No closes the dialog with m_sheetPath still naming the last file opened or saved, or
// the one given at the start.
void SheetBuilderDialog::accept() {
    if (m_builder.unsaved()) {
        auto answer = m_prompts.message("The placed glyphs are not saved yet. Save the sheet?", "chr edit",
                                        platform::Buttons::YesNoCancel);
        if (answer == platform::Answer::Cancel) return;
        if (answer == platform::Answer::Yes) {
            // Stays false both when the prompt is cancelled and when saving throws, so either way
            // the dialog remains open with the glyphs still placed.
            bool saved = false;
            platform::Guard(m_prompts, [&] { saved = saveSheetNow(); });
            if (!saved) return;
        }
    }
    QDialog::accept();
}

}  // namespace tessary
