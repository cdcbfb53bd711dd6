/*
 * Reads a GTFS feed away from the dialog's thread, lists its routes with a preview, and writes the
 * chosen one into the route library. openFeed clears the old listing and starts readFeed;
 * showListing takes the result back on the dialog's thread and selects the first route, which
 * leads through showRoute to the preview. Routes are held in listingData_ and found by list row,
 * while listing_ bars an import as long as a reading runs. A change of the ticket rule reads the
 * feed again from the start.
 */
#include "GtfsImportDialog.h"

#include "Companion.h"
#include "MessageService.h"
#include "RouteLibrary.h"
#include "RouteLibraryAsk.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// What one reading hands back to the dialog. The problem and the listing can both be filled, when
// the feed opened but a file in it could not be read.
struct GtfsImportDialog::Reading {
    QString problem; // the feed could not be opened, or a file of it could not be read
    GtfsImport::Listing listing;
};

namespace {

const QString& caption() {
    static const QString text = QStringLiteral("GTFSから取り込み");
    return text;
}

// The fare-data tool's own words for a feed that cannot be read.
QString cannotReadText(const QString& path, const QString& reason) {
    return QStringLiteral("%1: 読み込めません: %2").arg(path, reason);
}

// Runs on a pool thread, so it takes its input as arguments and touches no widget. A feed that
// does not open gives a problem with an empty listing.
std::shared_ptr<GtfsImportDialog::Reading> readFeed(const QString& path,
                                                    GtfsImport::TicketRule tickets) {
    auto reading = std::make_shared<GtfsImportDialog::Reading>();
    QString problem;
    const std::unique_ptr<GtfsFeed> feed = GtfsFeed::open(path, problem);
    if (!feed) {
        reading->problem = cannotReadText(path, problem);
        return reading;
    }
    reading->listing = GtfsImport::list(*feed, tickets);
    if (!reading->listing.unreadable.isEmpty())
        reading->problem = cannotReadText(path, reading->listing.unreadable);
    return reading;
}

QString findingLines(const QString& feed, const FeedFindings& findings) {
    QStringList lines;
    for (const FeedFinding& finding : findings)
        lines << formatDiagnostic(feed + u'/' + finding.file, finding.diagnostic);
    return lines.join(u'\n');
}

QTableWidgetItem* readOnlyCell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

GtfsImportDialog::GtfsImportDialog(RouteLibrary& library, MessageService& messages,
                                   Companion& companion, QWidget* parent)
    : QDialog(parent), library_(library), messages_(messages), companion_(companion) {
    setWindowTitle(caption());
    buildLayout();
    // Needs the widgets made by buildLayout. It hides the busy bar and leaves the import button
    // disabled, as no route is chosen yet.
    setListing(false);
}

GtfsImportDialog::~GtfsImportDialog() = default;

QWidget* GtfsImportDialog::buildFeedRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("フィード:"), row));
    feedPath_ = new QLineEdit(row);
    feedPath_->setReadOnly(true);
    layout->addWidget(feedPath_, 1);
    auto* folder = new QPushButton(QStringLiteral("フォルダー..."), row);
    auto* zip = new QPushButton(QStringLiteral("zipファイル..."), row);
    connect(folder, &QPushButton::clicked, this, &GtfsImportDialog::chooseFolder);
    connect(zip, &QPushButton::clicked, this, &GtfsImportDialog::chooseZip);
    layout->addWidget(folder);
    layout->addWidget(zip);
    busy_ = new QProgressBar(row);
    busy_->setRange(0, 0); // moving to and fro: the feed is being read
    busy_->setTextVisible(false);
    busy_->setMaximumWidth(120);
    layout->addWidget(busy_);
    return row;
}

void GtfsImportDialog::buildLayout() {
    routeList_ = new QListWidget(this);
    connect(routeList_, &QListWidget::currentRowChanged, this, &GtfsImportDialog::showRoute);
    preview_ = new QTableWidget(this);
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->verticalHeader()->setDefaultSectionSize(preview_->fontMetrics().height() + 6);
    chosenText_ = new QLabel(this);
    chosenText_->setWordWrap(true);
    findingsText_ = new QPlainTextEdit(this);
    findingsText_->setReadOnly(true);
    findingsText_->setMaximumHeight(64);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(routeList_);
    splitter->addWidget(preview_);
    splitter->setSizes({140, 300}); // the preview gets most of the height

    numberBox_ = new QSpinBox(this);
    numberBox_->setRange(0, RouteLibrary::MaxRouteNumber);
    ticketRule_ = new QComboBox(this);
    ticketRule_->addItem(
        QStringLiteral("自動(乗車停留所40まで停留所ごと、それより多いと運賃区間ごと)"),
        int(GtfsImport::TicketRule::Automatic));
    ticketRule_->addItem(QStringLiteral("停留所ごと"), int(GtfsImport::TicketRule::ByStop));
    ticketRule_->addItem(QStringLiteral("運賃区間ごと"), int(GtfsImport::TicketRule::BySection));
    // Connected after the items are added: the first addItem already changes the current index,
    // and feedPath_ is not made until buildFeedRow runs further down. An empty path means that
    // there is no feed to read again.
    connect(ticketRule_, &QComboBox::currentIndexChanged, this, [this] {
        if (!feedPath_->text().isEmpty())
            openFeed(feedPath_->text());
    });
    auto* numberRow = new QFormLayout;
    numberRow->addRow(QStringLiteral("整理券:"), ticketRule_);
    numberRow->addRow(QStringLiteral("取り込む系統番号:"), numberBox_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    importButton_ = buttons->addButton(QStringLiteral("取り込む"), QDialogButtonBox::ActionRole);
    connect(importButton_, &QPushButton::clicked, this, &GtfsImportDialog::importChosen);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildFeedRow());
    layout->addWidget(splitter, 1);
    layout->addWidget(chosenText_);
    layout->addWidget(findingsText_);
    layout->addLayout(numberRow);
    layout->addWidget(buttons);
    resize(820, 600);
}

void GtfsImportDialog::chooseFolder() {
    const QString folder =
        companion_.Qv3FolderDlg(this, QStringLiteral("GTFSフィードのフォルダーを選んで下さい"));
    if (!folder.isEmpty())
        openFeed(folder);
}

void GtfsImportDialog::chooseZip() {
    // The filter is a name and a pattern, each ended by a null character, with one more null to
    // end the list. The nulls are appended as characters because they are part of the string.
    const QString filter = QStringLiteral("GTFSフィード (*.zip)") + QChar(0) +
                           QStringLiteral("*.zip") + QChar(0) + QChar(0);
    const QString file = companion_.Qv3FileDlg(this, 0, filter, feedPath_->text(),
                                               QStringLiteral("GTFSフィードのzipファイル"));
    if (!file.isEmpty())
        openFeed(file);
}

// Goes through the combo box, so with a feed already chosen a different rule starts a new reading,
// just as a choice by hand does.
void GtfsImportDialog::setTicketRule(GtfsImport::TicketRule rule) {
    ticketRule_->setCurrentIndex(ticketRule_->findData(int(rule)));
}

// Sets the widgets for a reading that runs or has ended. showRoute calls it too, with the state
// unchanged, so that the import button and number box follow the newly chosen route: both need a
// route with records.
void GtfsImportDialog::setListing(bool listing) {
    listing_ = listing;
    busy_->setVisible(listing);
    routeList_->setEnabled(!listing);
    const GtfsImport::ListedRoute* route = listing ? nullptr : chosenRoute();
    importButton_->setEnabled(route && !route->result.records.empty());
    numberBox_->setEnabled(importButton_->isEnabled());
}

void GtfsImportDialog::openFeed(const QString& path) {
    feedPath_->setText(path);
    // Dropped before the list is cleared, so that a row change told by the clearing finds no route
    // in chosenRoute.
    listingData_.reset();
    routeList_->clear();
    preview_->clear();
    preview_->setRowCount(0);
    preview_->setColumnCount(0);
    chosenText_->clear();
    findingsText_->setPlainText(QStringLiteral("読み込み中..."));
    setListing(true);
    // Each reading keeps the number it was started under. If a second feed is opened while the
    // first is still being read, generation_ goes from 1 to 2, and the first result, arriving with
    // 1, is dropped.
    const int generation = ++generation_;
    auto* watcher = new QFutureWatcher<std::shared_ptr<Reading>>(this);
    // Connected before setFuture, so that a reading which ends at once is not missed. The watcher
    // belongs to the dialog: if the dialog goes first, the watcher goes with it and the result is
    // never delivered to it.
    connect(watcher, &QFutureWatcher<std::shared_ptr<Reading>>::finished, this,
            [this, watcher, generation] {
                watcher->deleteLater();
                if (generation == generation_)
                    showListing(*watcher->result());
            });
    // The rule is read from the combo box here, on the dialog's thread, and passed to the reading
    // by value.
    const auto tickets = GtfsImport::TicketRule(ticketRule_->currentData().toInt());
    watcher->setFuture(QtConcurrent::run(readFeed, path, tickets));
}

void GtfsImportDialog::showListing(const Reading& reading) {
    // Copied, because the reading is held just for the length of this call, while the dialog goes
    // on using the routes.
    listingData_ = std::make_shared<const GtfsImport::Listing>(reading.listing);
    QStringList lines{findingLines(feedPath_->text(), reading.listing.findings)};
    if (!reading.problem.isEmpty())
        lines << reading.problem;
    // A feed without findings gives one empty string, which would otherwise show as a blank line
    // above the problem.
    lines.removeAll(QString());
    findingsText_->setPlainText(lines.join(u'\n'));
    for (const GtfsImport::ListedRoute& route : listingData_->routes)
        routeList_->addItem(GtfsImport::listLine(route));
    // Must come before the row is set: showRoute passes listing_ on, and with it still true the
    // import button would stay disabled for the first route.
    setListing(false);
    if (routeList_->count() > 0)
        routeList_->setCurrentRow(0);
    emit listed();
}

// List rows and routes run in the same order, so the row is the index. The pointer leads into
// listingData_ and holds until openFeed drops that or showListing replaces it.
const GtfsImport::ListedRoute* GtfsImportDialog::chosenRoute() const {
    const int row = routeList_->currentRow();
    if (!listingData_ || row < 0 || size_t(row) >= listingData_->routes.size())
        return nullptr;
    return &listingData_->routes[size_t(row)];
}

void GtfsImportDialog::showRoute(int) {
    const GtfsImport::ListedRoute* route = chosenRoute();
    setListing(listing_);
    if (!route)
        return;
    chosenText_->setText(route->result.report.join(u'\n'));
    fillPreview(route->result.records);
    // A number found in the route's short name is offered first, then the library's first free
    // number, then 0. The spin box keeps the value within its range.
    const std::optional<QString> number = GtfsImport::routeNumber(route->shortName);
    numberBox_->setValue(number ? number->toInt() : library_.firstFreeNumber().value_or(0));
}

// Shows as many ticket columns as the highest SeiriNum among the records, at most TicketCells.
// With 5 as the highest there are 2 + 5 = 7 columns, and ticket 1 stands in column 2, after the
// stop and its ticket number.
void GtfsImportDialog::fillPreview(const std::vector<DataRec>& records) {
    int tickets = 0;
    for (const DataRec& record : records)
        tickets = std::max<int>(tickets, record.SeiriNum);
    tickets = std::min(tickets, GtfsImport::TicketCells);
    preview_->clear();
    preview_->setRowCount(int(records.size()));
    preview_->setColumnCount(2 + tickets);
    QStringList headers{QStringLiteral("停留所"), QStringLiteral("整理券")};
    for (int ticket = 1; ticket <= tickets; ++ticket)
        headers << QString::number(ticket);
    preview_->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < int(records.size()); ++row) {
        const DataRec& record = records[size_t(row)];
        preview_->setItem(row, 0, readOnlyCell(record.Chimei()));
        preview_->setItem(row, 1, readOnlyCell(QString::number(record.SeiriNum)));
        for (int ticket = 1; ticket <= tickets; ++ticket)
            preview_->setItem(row, 1 + ticket, readOnlyCell(QString::number(record.col(ticket))));
    }
    preview_->resizeColumnsToContents();
}

bool GtfsImportDialog::importChosen() {
    const GtfsImport::ListedRoute* route = chosenRoute();
    // Checked again here rather than left to the disabled button, so that a direct call returns
    // false without writing.
    if (listing_ || !route || route->result.records.empty())
        return false;
    const int number = numberBox_->value();
    const GtfsImport::RouteFiles files =
        GtfsImport::routeFiles(route->result, QString::number(number));
    // The write is handed over as a function, so RouteLibraryAsk decides whether it runs with
    // overwriting allowed. The file bytes are made once, beforehand.
    const bool written = RouteLibraryAsk::run(messages_, this, caption(), [&](bool allowed) {
        return library_.write(number, files.fareBytes, files.tapeBytes,
                              allowed ? RouteLibrary::Overwrite::Allowed
                                      : RouteLibrary::Overwrite::Ask);
    });
    // The dialog stays open with the route still chosen, so another number can be tried.
    if (!written)
        return false;
    emit imported(number);
    accept();
    return true;
}
