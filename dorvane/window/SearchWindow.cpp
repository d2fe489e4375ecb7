/*
 * Hits pass from a worker thread to the list in batches: the worker appends to m_found under
 * m_mutex, and a timer calls collect on the GUI thread to take the batch and build rows. A run
 * ends through m_done, seen by collect, or through stop; both join the thread and then call
 * finishRun for the last hits. A joinable thread is what counts as running, so the join has to
 * come before finishRun.
 */
#include "SearchWindow.h"

#include "ShownName.h"

#include "FolderListing.h"
#include "FolderPath.h"
#include "FolderReader.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace dorvane {

namespace {

constexpr int kPollMs = 100;
// Both roles sit on column 0; collect writes them and chosen reads them back.
constexpr int kFolderRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

}  // namespace

SearchWindow::SearchWindow(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName("SearchWindow");
    setWindowTitle("Search");
    resize(760, 480);
    auto* layout = new QVBoxLayout(this);
    m_where = new QLabel(this);
    m_where->setTextFormat(Qt::PlainText);
    layout->addWidget(m_where);
    auto* row = new QHBoxLayout;
    m_mask = new QLineEdit("*", this);
    m_mask->setObjectName("SearchMask");
    m_mask->setToolTip("Names to find; several masks separated by \";\"");
    m_startStop = new QPushButton("Search", this);
    m_startStop->setObjectName("SearchStart");
    m_startStop->setDefault(true);  // Enter in the mask starts (or stops) the search
    row->addWidget(new QLabel("Names:", this));
    row->addWidget(m_mask, 1);
    row->addWidget(m_startStop);
    layout->addLayout(row);
    m_results = new QTreeWidget(this);
    m_results->setObjectName("SearchResults");
    m_results->setHeaderLabels({"名前", "ﾌｫﾙﾀﾞ", "ｻｲｽﾞ", "更新日時"});
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setSortingEnabled(false);
    m_results->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_results->setColumnWidth(0, 220);
    m_results->setColumnWidth(1, 300);
    layout->addWidget(m_results, 1);
    auto* buttons = new QHBoxLayout;
    m_status = new QLabel(this);
    auto* open = new QPushButton("Open", this);
    open->setObjectName("SearchOpen");
    auto* goTo = new QPushButton("Go to", this);
    goTo->setObjectName("SearchGoTo");
    buttons->addWidget(m_status, 1);
    buttons->addWidget(open);
    buttons->addWidget(goTo);
    layout->addLayout(buttons);

    m_poll = new QTimer(this);
    m_poll->setInterval(kPollMs);
    connect(m_poll, &QTimer::timeout, this, [this] { collect(); });
    // A run counts as running until it is joined, so a click just after the worker ends, but
    // before the next poll, stops it instead of starting a new one.
    connect(m_startStop, &QPushButton::clicked, this, [this] { running() ? stop() : start(); });
    // The callback is looked up at the click, so it may be set after construction. Without a
    // callback or a current row nothing happens.
    auto pick = [this](const std::function<void(const std::string&, const std::string&)>& f) {
        std::string folder, name;
        if (f && chosen(folder, name)) f(folder, name);
    };
    connect(open, &QPushButton::clicked, this, [this, pick] { pick(onOpen); });
    connect(goTo, &QPushButton::clicked, this, [this, pick] { pick(onGoTo); });
    connect(m_results, &QTreeWidget::itemDoubleClicked, this, [this, pick] { pick(onOpen); });
}

SearchWindow::~SearchWindow() {
    // The worker uses m_found, m_mutex and the flags, so it must end before they are destroyed;
    // finishRun is left out because there is no list to update any more.
    m_stop = true;
    if (m_worker.joinable()) m_worker.join();
}

void SearchWindow::setFolder(const std::string& folder) {
    // A running search keeps the folder it was started with; the new one counts from the next
    // start.
    m_folder = folder;
    m_where->setText(QString::fromStdString("Below " + ShownPathText(folder)));
}

std::string SearchWindow::statusText() const { return m_status->text().toStdString(); }

void SearchWindow::start() {
    // Comes before the clear, because stopping an earlier run still adds its last hits to the
    // list. It also leaves m_worker joined, as the assignment below needs.
    stop();
    m_results->clear();
    const auto masks = SplitMasks(m_mask->text().toStdString());
    if (masks.empty()) return;
    // Both flags are reset before the thread exists: a leftover m_stop would end the new search,
    // and a leftover m_done would make collect join it too early, blocking the GUI thread.
    m_stop = false;
    m_done = false;
    m_startStop->setText("Stop");
    m_status->setText("Searching...");
    m_worker = std::thread([this, masks, folder = m_folder] {
        SearchFolder(
            folder, masks,
            [this](const SearchHit& hit) {
                std::lock_guard lock(m_mutex);
                m_found.push_back(hit);
            },
            m_stop);
        // Set after the last hit is stored, so whoever sees it knows that m_found is complete and
        // the join is short.
        m_done = true;
    });
    m_poll->start();
}

void SearchWindow::stop() {
    if (!m_worker.joinable()) return;
    m_stop = true;  // checked before every entry: the join is short
    m_worker.join();
    finishRun();
}

void SearchWindow::collect() {
    if (m_done && m_worker.joinable()) {
        m_worker.join();
        finishRun();
        return;
    }
    std::vector<SearchHit> hits;
    {
        std::lock_guard lock(m_mutex);
        // Only the swap happens under the lock; the rows are built afterwards, without holding up
        // the worker.
        hits.swap(m_found);
    }
    QList<QTreeWidgetItem*> items;
    for (const SearchHit& h : hits) {
        auto* item = new QTreeWidgetItem;
        // Shown losslessly; the bytes themselves ride along for Open and Go to.
        item->setText(0, QString::fromStdString(ShownNameText(h.name)));
        item->setText(1, QString::fromStdString(ShownNameText(h.folder)));
        item->setText(2, h.isFolder ? QString() : QString::fromStdString(FormatSize(h.size)));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(3, QString::fromStdString(FormatLocalTime(h.mtime)));
        item->setData(0, kFolderRole, QByteArray::fromStdString(h.folder));
        item->setData(0, kNameRole, QByteArray::fromStdString(h.name));
        items.append(item);
    }
    m_results->addTopLevelItems(items);
    // Not joinable when called from finishRun, which writes the final text itself.
    if (m_worker.joinable()) m_status->setText(QString("Searching... %1 found").arg(m_results->topLevelItemCount()));
}

void SearchWindow::finishRun() {
    m_poll->stop();
    m_done = false;
    collect();  // what came before the end
    // m_stop keeps its value until the next start, so it still tells how the run ended: "12 found"
    // or "12 found (stopped)".
    const bool stopped = m_stop;
    m_status->setText(QString("%1 found%2").arg(m_results->topLevelItemCount()).arg(stopped ? " (stopped)" : ""));
    m_startStop->setText("Search");
}

bool SearchWindow::chosen(std::string& folder, std::string& name) const {
    QTreeWidgetItem* item = m_results->currentItem();
    // Without a current row, folder and name are left untouched.
    if (!item) return false;
    folder = item->data(0, kFolderRole).toByteArray().toStdString();
    name = item->data(0, kNameRole).toByteArray().toStdString();
    return true;
}

}  // namespace dorvane
