/*
 * Lists the routes of the two data folders as a table, one row per route, and turns clicks, keys
 * and buttons into library operations or signals. refresh() rebuilds the rows from a scan of the
 * folders; it runs when the folders are set, after a successful operation and shortly after a
 * watched folder changes. The current row is the shared state: opening, duplicating, renumbering
 * and deleting take their route number from it. New, duplicate, renumber and delete go through
 * RouteLibraryAsk, which puts questions and refusals to the user, and only a finished operation
 * updates the list and emits. The table stays empty until setFolders() is called.
 */
#include "RouteListPane.h"

#include "GtfsImportDialog.h"
#include "MessageService.h"
#include "RouteLibraryAsk.h"

#include <QAction>
#include <QEvent>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Outcome = RouteLibrary::Outcome;
using Overwrite = RouteLibrary::Overwrite;

const QString& caption() {
    static const QString text = QStringLiteral("路線データの編集");
    return text;
}

// A burst of changes on the disk (a save writes, syncs and renames) is read once.
constexpr int RefreshDelayMs = 100;

// Offers 0 to MaxRouteNumber in steps of 1. No value means the user cancelled, which has to stay
// distinct from 0, a number that can be entered.
std::optional<int> askWithDialog(QWidget* owner, const QString& label, int suggested) {
    bool ok = false;
    const int number = QInputDialog::getInt(owner, caption(), label, suggested, 0,
                                            RouteLibrary::MaxRouteNumber, 1, &ok);
    return ok ? std::optional(number) : std::nullopt;
}

QStandardItem* cell(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

// Only the first line of a finding fits the row: "A\r\nB" gives "A". An empty finding means the
// route sets, so it reads as normal.
QString stateText(const RouteLibrary::Route& route) {
    return route.finding.isEmpty() ? QStringLiteral("正常")
                                   : route.finding.section(QStringLiteral("\r\n"), 0, 0);
}

} // namespace

// The order matters: addAction() hangs the actions on the view, so the view comes first, and
// updateActions() needs both the view and the buttons' actions.
RouteListPane::RouteListPane(MessageService& messages, Companion& companion, QWidget* parent)
    : QWidget(parent), messages_(messages), companion_(companion), askNumber_(askWithDialog) {
    buildView();
    buildButtons();
    watchFolders();
    updateActions();
}

void RouteListPane::buildView() {
    // The six columns must match the column constants that fillRow() writes to.
    model_ = new QStandardItemModel(0, 6, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("系統"), QStringLiteral("停留所数"),
                                       QStringLiteral("始発"), QStringLiteral("終着"),
                                       QStringLiteral("放送"), QStringLiteral("状態")});
    view_ = new QTableView(this);
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->setWordWrap(false); // a finding shows its first line; the tooltip holds it whole
    view_->horizontalHeader()->setStretchLastSection(true);
    // The context menu is made of the actions added to the view, so addAction() fills it along
    // with the buttons.
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    view_->installEventFilter(this);
    connect(view_, &QTableView::clicked, this, [this](const QModelIndex&) {
        if (const std::optional<int> number = currentRoute())
            emit routeOpenRequested(*number);
    });
    // The first click of a double click has already emitted routeOpenRequested by the time this
    // runs, so a receiver gets both signals.
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        if (const std::optional<int> number = currentRoute())
            emit routeSetRequested(*number);
    });
    // The selection model exists only once setModel() has run, and another setModel() would
    // replace it and leave this connection behind.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &RouteListPane::updateActions);
}

QAction* RouteListPane::addAction(const QString& text, void (RouteListPane::*slot)()) {
    auto* action = new QAction(text, this);
    action->setIconText(text); // the buttons keep the "..." of a caption that asks for more
    connect(action, &QAction::triggered, this, slot);
    view_->addAction(action);
    return action;
}

void RouteListPane::buildButtons() {
    newAction_ = addAction(QStringLiteral("新規"), &RouteListPane::newRoute);
    duplicateAction_ = addAction(QStringLiteral("複製..."), &RouteListPane::duplicateRoute);
    renumberAction_ = addAction(QStringLiteral("番号の変更..."), &RouteListPane::renumberRoute);
    deleteAction_ = addAction(QStringLiteral("削除"), &RouteListPane::deleteRoute);
    importAction_ = addAction(QStringLiteral("GTFSから取り込み..."), &RouteListPane::importGtfs);

    auto* buttons = new QHBoxLayout;
    for (QAction* action :
         {newAction_, duplicateAction_, renumberAction_, deleteAction_, importAction_}) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    layout->addLayout(buttons);
}

// Each change restarts the single-shot timer, so the scan waits for a quiet spell: changes at 0,
// 60 and 120 ms give one refresh at about 220 ms.
void RouteListPane::watchFolders() {
    watcher_ = new QFileSystemWatcher(this);
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setSingleShot(true);
    refreshTimer_->setInterval(RefreshDelayMs);
    // A folder made or removed changes what is watched at once; the list follows after the burst.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        rewatch();
        refreshTimer_->start();
    });
    connect(refreshTimer_, &QTimer::timeout, this, &RouteListPane::refresh);
}

void RouteListPane::setFolders(const RouteLibrary::Folders& folders) {
    library_.setFolders(folders);
    rewatch();
    refresh();
}

// Watches the nearest existing folder in place of a missing one, so that its creation is noticed.
// If only /a exists of /a/b, /a is watched; once b is made, the change signal leads back here and
// the watch moves to /a/b. An unset folder is left out, and two settings that lead to the same
// folder give one watch.
void RouteListPane::rewatch() {
    QStringList wanted;
    for (const QString& folder : {library_.folders().fareData, library_.folders().tape})
        if (!folder.isEmpty())
            wanted << RouteLibrary::nearestFolder(folder);
    wanted.removeDuplicates();
    QStringList gone;
    for (const QString& watched : watcher_->directories())
        if (!wanted.contains(watched))
            gone << watched;
    if (!gone.isEmpty())
        watcher_->removePaths(gone);
    for (const QString& folder : wanted)
        if (!watcher_->directories().contains(folder))
            watcher_->addPath(folder);
}

// The number comes from the item's UserRole data, not its text. fillRow() must have put an item in
// the number column of any row that can become current, as the pointer is not checked.
std::optional<int> RouteListPane::currentRoute() const {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return model_->item(current.row(), NumberColumn)->data(Qt::UserRole).toInt();
}

// A number without a row leaves the current row as it was. Setting the current index does not emit
// routeOpenRequested; callers that want the route opened emit it themselves.
void RouteListPane::selectRoute(int number) {
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (model_->item(row, NumberColumn)->data(Qt::UserRole).toInt() != number)
            continue;
        view_->setCurrentIndex(model_->index(row, NumberColumn));
        view_->scrollTo(model_->index(row, NumberColumn));
        return;
    }
}

void RouteListPane::fillRow(int row, const RouteLibrary::Route& route) {
    QStandardItem* number = cell(QString::number(route.number));
    number->setData(route.number, Qt::UserRole);
    model_->setItem(row, NumberColumn, number);
    // A count of 0 stands for a fare file that is absent or whose records did not read, so the
    // cell stays blank instead of showing 0.
    const bool readable = route.stopCount > 0;
    model_->setItem(row, StopsColumn,
                    cell(readable ? QString::number(route.stopCount) : QString()));
    model_->setItem(row, FirstColumn, cell(route.firstStop));
    model_->setItem(row, LastColumn, cell(route.lastStop));
    model_->setItem(row, TapeColumn,
                    cell(route.hasTape ? QStringLiteral("あり") : QStringLiteral("なし")));
    QStandardItem* state = cell(stateText(route));
    state->setToolTip(route.finding);
    model_->setItem(row, StateColumn, state);
}

void RouteListPane::refresh() {
    // The route is remembered by number because rows shift: with routes 3, 5 and 9, route 5 moves
    // from row 1 to row 0 once 3 is gone. It must be read before the rows are cleared, which drops
    // the current index. If the route itself is gone, no row is selected again.
    const std::optional<int> current = currentRoute();
    const std::vector<RouteLibrary::Route> routes = library_.scan();
    model_->setRowCount(0);
    model_->setRowCount(int(routes.size()));
    for (size_t row = 0; row < routes.size(); ++row)
        fillRow(int(row), routes[row]);
    if (current)
        selectRoute(*current);
    updateActions();
}

void RouteListPane::updateActions() {
    const bool chosen = currentRoute().has_value();
    for (QAction* action : {duplicateAction_, renumberAction_, deleteAction_})
        action->setEnabled(chosen);
}

bool RouteListPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (const std::optional<int> number = currentRoute())
                emit routeOpenRequested(*number);
            // The key is consumed even when no route is current, so the table's own handling of
            // Enter never runs.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Translates the yes or no of the question into the library's overwrite leave; the first attempt
// is made with Ask.
bool RouteListPane::runAsking(const std::function<Outcome(Overwrite)>& operation) {
    return RouteLibraryAsk::run(messages_, this, caption(), [&](bool allowed) {
        return operation(allowed ? Overwrite::Allowed : Overwrite::Ask);
    });
}

void RouteListPane::finish(int number) {
    // The list is read at once instead of waiting for the folder watcher, since a new number has
    // no row to select before that.
    refresh();
    selectRoute(number);
    emit routeOpenRequested(number);
}

// Called before a number is asked for, so the user does not fill in a dialog for an operation that
// must be refused.
bool RouteListPane::fareFolderSet() {
    const std::optional<Outcome> unset = library_.unsetFolder(RouteLibrary::Folder::FareData);
    if (unset)
        messages_.show(this, {caption(), unset->message, MsgIcon::Exclamation, MsgButtons::Ok});
    return !unset;
}

void RouteListPane::newRoute() {
    if (!fareFolderSet())
        return;
    // Suggests the lowest free number, or 1 when none is free. The user may still enter a number
    // in use, and the overwrite question then covers it.
    const std::optional<int> number = askNumber_(this, QStringLiteral("新しい系統の番号:"),
                                                 library_.firstFreeNumber().value_or(1));
    if (number &&
        runAsking([&](Overwrite overwrite) { return library_.create(*number, overwrite); }))
        finish(*number);
}

void RouteListPane::duplicateRoute() {
    // The number is copied before the dialog opens: the refresh timer can fire while the dialog is
    // up and change the current row.
    const std::optional<int> from = currentRoute();
    if (!from || !fareFolderSet())
        return;
    const std::optional<int> to =
        askNumber_(this, QStringLiteral("系統%1の複製先の番号:").arg(*from),
                   library_.firstFreeNumber().value_or(*from));
    if (to &&
        runAsking([&](Overwrite overwrite) { return library_.duplicate(*from, *to, overwrite); }))
        finish(*to);
}

void RouteListPane::renumberRoute() {
    const std::optional<int> from = currentRoute();
    // release_ is tested last, so it is called only for a chosen route with the fare folder set.
    // When it returns false nothing is asked or moved; when no callback is set, the operation goes
    // ahead.
    if (!from || !fareFolderSet() || (release_ && !release_(*from)))
        return;
    const std::optional<int> to =
        askNumber_(this, QStringLiteral("系統%1の新しい番号:").arg(*from), *from);
    if (!to ||
        !runAsking([&](Overwrite overwrite) { return library_.renumber(*from, *to, overwrite); }))
        return;
    // The old number is announced as gone before finish() asks for the new one to be opened.
    emit routeRemoved(*from);
    finish(*to);
}

void RouteListPane::deleteRoute() {
    const std::optional<int> number = currentRoute();
    // The first attempt uses the trash; permanent removal runs only after the user agrees to it.
    // The fare folder is not required here, unlike in the other operations, since a route can be
    // listed for its announcement file alone.
    if (!number || (release_ && !release_(*number)) ||
        !RouteLibraryAsk::run(messages_, this, caption(), [&](bool allowed) {
            return library_.remove(*number, allowed ? RouteLibrary::Removal::Permanently
                                                    : RouteLibrary::Removal::ToTrash);
        }))
        return;
    emit routeRemoved(*number);
    refresh();
}

void RouteListPane::importGtfs() {
    if (!fareFolderSet())
        return;
    GtfsImportDialog dialog(library_, messages_, companion_, this);
    // -1 marks that nothing was imported, because 0 is a valid route number. The list is updated
    // and the route opened only after the modal dialog has closed; if several imports are
    // reported, the last number wins.
    int imported = -1;
    connect(&dialog, &GtfsImportDialog::imported, this,
            [&imported](int number) { imported = number; });
    dialog.exec();
    if (imported >= 0)
        finish(imported);
}
