/*
 * Builds the window in which one route is edited: a route field on the left, and on the right a
 * hint that gives way to three table tabs once a route is open. Button and menu handlers turn the
 * current cell or selection into calls on document_, whose signals bring the caption and the
 * preview up to date. Opening a route, closing the window and setting the open route on the board
 * ask maySetAside() first, so that unsaved edits are not lost unasked. opened_ must be true before
 * document_ counts as a route to save or to ask about.
 */
#include "RouteEditorWindow.h"

#include "CheckedTextDelegate.h"
#include "FareTableModel.h"
#include "FareTableView.h"
#include "MessageService.h"
#include "RouteChecks.h"
#include "RouteLibrary.h"
#include "RouteListPane.h"
#include "RunControl.h"
#include "RunModel.h"
#include "RunServices.h"
#include "SectionFareDialog.h"
#include "SectionFares.h"
#include "SpeechEngine.h"
#include "StopTableModel.h"
#include "TapeTableModel.h"
#include "mdlM_Tape.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <set>

namespace {

// The limit holds for typing only: openRoute() itself takes whatever number it is given.
constexpr int MaxRouteNumber = 99999;

// The button gets its parent when its layout joins that of a widget. It is also the context of the
// connection, so `run` cannot be called through it after the button is gone.
QPushButton* addButton(QBoxLayout* layout, const QString& text, const std::function<void()>& run) {
    auto* button = new QPushButton(text);
    QObject::connect(button, &QPushButton::clicked, button, run);
    layout->addWidget(button);
    return button;
}

// The rows that hold a selected cell, first to last.
std::vector<int> selectedRows(const QTableView& view) {
    // A set, since several cells of one row give the same row and the selection comes in no
    // promised order: cells in rows 5, 2 and 2 give 2, 5.
    std::set<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedIndexes())
        rows.insert(index.row());
    // Without a selection the row of the current cell counts, so the buttons still act where the
    // keyboard is.
    if (rows.empty() && view.currentIndex().isValid())
        rows.insert(view.currentIndex().row());
    return {rows.begin(), rows.end()};
}

QString nativePath(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

// All pages are built here, before any route is open. The hint is the first page added and
// therefore the one shown until openRoute() switches to the tabs.
RouteEditorWindow::RouteEditorWindow(RunControl& run, ReadingLookup::ReaderFor readerFor,
                                     QWidget* parent)
    : QMainWindow(parent), run_(run), readerFor_(std::move(readerFor)),
      readingsSource_(readingsSource()),
      readings_(readerFor_(run.services().options().TapeDataFolder)),
      stopModel_(new StopTableModel(document_, readings_, this)),
      fareModel_(new FareTableModel(document_, this)),
      tapeModel_(new TapeTableModel(document_, readings_, this)) {
    setObjectName(QStringLiteral("frmRouteEditor"));
    splitter_ = new QSplitter(this);
    splitter_->addWidget(buildRouteField());
    pages_ = new QStackedWidget(splitter_);
    pages_->addWidget(buildHint());
    tabs_ = new QTabWidget(pages_);
    tabs_->addTab(buildStopsTab(), QStringLiteral("停留所"));
    tabs_->addTab(buildFaresTab(), QStringLiteral("運賃表"));
    tabs_->addTab(buildTapeTab(), QStringLiteral("放送"));
    pages_->addWidget(tabs_);
    splitter_->addWidget(pages_);
    // Keyboard work goes on in the table shown.
    connect(tabs_, &QTabWidget::currentChanged, this, &RouteEditorWindow::focusCurrentTable);
    splitter_->setStretchFactor(1, 1);
    setCentralWidget(splitter_);
    lblStatus_ = new QLabel(this);
    statusBar()->addWidget(lblStatus_, 1);
    // Needs the tabs in place, because the view menu gets an entry for each tab it finds.
    buildMenus();
    txtRoute_->setFocus();
    for (CheckedTableModel* model :
         {static_cast<CheckedTableModel*>(stopModel_), static_cast<CheckedTableModel*>(fareModel_),
          static_cast<CheckedTableModel*>(tapeModel_)})
        connect(model, &CheckedTableModel::refused, this,
                [this](const QModelIndex&, const QString& problem) { showProblem(problem); });
    // Marks the title at the first edit and takes the mark off after a save, or when undo comes
    // back to the saved state.
    connect(&document_.undoStack(), &QUndoStack::cleanChanged, this,
            &RouteEditorWindow::updateCaption);
    // Editing the previewed stop does not move the current cell, so the preview has to follow the
    // document's signal as well.
    connect(&document_, &RouteDocument::stopsReplaced, this,
            &RouteEditorWindow::currentStopChanged);
    resize(960, 600);
    updateCaption();
}

// Members such as document_ are destroyed before the base class deletes the child widgets, hence
// the central widget is deleted by hand while they still exist.
RouteEditorWindow::~RouteEditorWindow() {
    // The window only refers to run_, so a preview left on would not end with the window by
    // itself.
    setPreview(false);
    // The tables go first: hidden as they go, they still ask the route they show.
    delete takeCentralWidget();
}

// An empty folder setting gets words of its own, because the path stands in the middle of a
// sentence.
QString RouteEditorWindow::hintText(const QString& fareDataFolder) {
    const QString folder = fareDataFolder.isEmpty() ? QStringLiteral("まだ選ばれていません")
                                                    : nativePath(fareDataFolder);
    return QStringLiteral("系統が開かれていません。\n\n"
                          "左の一覧の系統をクリックすると、ここで編集できます"
                          "(ダブルクリックで表示器に設定します)。\n"
                          "新しい系統は一覧の下の「新規」で作れます。"
                          "GTFS-JP のデータからは「GTFSから取り込み...」で作れます。\n\n"
                          "一覧には、オプションで選んだ運賃データのフォルダー(%1)の系統が出ます。")
        .arg(folder);
}

QWidget* RouteEditorWindow::buildHint() {
    lblHint_ = new QLabel;
    lblHint_->setObjectName(QStringLiteral("lblHint"));
    lblHint_->setWordWrap(true);
    lblHint_->setAlignment(Qt::AlignCenter);
    lblHint_->setMargin(24);
    lblHint_->setText(hintText(run_.services().options().FareDataFolder));
    return lblHint_;
}

// The order of the items matters to setRouteList(), which puts the list at index 0 and expects the
// stretch to be the last item.
QWidget* RouteEditorWindow::buildRouteField() {
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->addWidget(new QLabel(QStringLiteral("系統")));
    txtRoute_ = new QLineEdit(pane);
    txtRoute_->setObjectName(QStringLiteral("txtRoute"));
    txtRoute_->setValidator(new QIntValidator(0, MaxRouteNumber, txtRoute_));
    layout->addWidget(txtRoute_);
    // Serves both the button and Enter. QLineEdit reports Enter only for acceptable input, but the
    // button can be clicked in any state, so an empty field is caught here.
    const auto openTyped = [this] {
        if (txtRoute_->hasAcceptableInput())
            openRoute(txtRoute_->text().toInt());
    };
    auto* open = addButton(layout, QStringLiteral("開く"), openTyped);
    open->setObjectName(QStringLiteral("cmdOpen"));
    connect(txtRoute_, &QLineEdit::returnPressed, this, openTyped);
    layout->addStretch(1);
    return pane;
}

void RouteEditorWindow::setRouteList(RouteListPane* pane) {
    // Widget 0 is the pane from buildRouteField(), which the constructor adds to the splitter
    // first; the cast relies on that pane having a QVBoxLayout.
    auto* left = static_cast<QVBoxLayout*>(splitter_->widget(0)->layout());
    left->insertWidget(0, pane, 1);
    left->setStretch(left->count() - 1, 0); // the list takes the height, not the gap below
    connect(pane, &RouteListPane::routeOpenRequested, this, &RouteEditorWindow::openRoute);
    // Tells the pane whether this window lets go of a route: at once when the route is not the
    // open one, otherwise as maySetAside() answers.
    pane->setRouteRelease(
        [this](int route) { return !opened_ || route != document_.route() || maySetAside(); });
    connect(pane, &RouteListPane::routeRemoved, this, [this](int route) {
        // Its files are gone: what stays open is what is there now (nothing), not old edits.
        if (opened_ && route == document_.route()) {
            // openRoute() asks about unsaved edits only while this is set. Clearing it skips the
            // question, whose Save answer would write the removed files again.
            opened_ = false;
            openRoute(route);
        }
    });
}

QWidget* RouteEditorWindow::buildStopsTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    stopView_ = new QTableView(tab);
    stopView_->setModel(stopModel_);
    stopView_->setItemDelegate(new CheckedTextDelegate(stopView_));
    stopView_->horizontalHeader()->resizeSection(StopTableModel::Name, 180);
    stopView_->horizontalHeader()->resizeSection(StopTableModel::Reading, 180);
    layout->addWidget(stopView_);
    auto* buttons = new QHBoxLayout;
    addButton(buttons, QStringLiteral("挿入"), [this] { insertStop(); });
    addButton(buttons, QStringLiteral("削除"), [this] { removeStops(); });
    addButton(buttons, QStringLiteral("上へ"), [this] { moveStop(-1); });
    addButton(buttons, QStringLiteral("下へ"), [this] { moveStop(+1); });
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // Connected after setModel(), which gives the view its selection model; setting another model
    // later would replace that one and need a new connection.
    connect(stopView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &RouteEditorWindow::currentStopChanged);
    return tab;
}

QWidget* RouteEditorWindow::buildFaresTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    fareView_ = new FareTableView(*fareModel_, tab);
    connect(fareView_, &FareTableView::problem, this, &RouteEditorWindow::showProblem);
    layout->addWidget(fareView_);
    auto* buttons = new QHBoxLayout;
    addButton(buttons, QStringLiteral("区間運賃表から入力..."), [this] { fillFromSectionTable(); });
    addButton(buttons, QStringLiteral("範囲を埋める..."), [this] { fillRectangle(); });
    addButton(buttons, QStringLiteral("コピー"), [this] { fareView_->copy(); });
    addButton(buttons, QStringLiteral("貼り付け"), [this] { fareView_->paste(); });
    auto* lateNight = new QCheckBox(QStringLiteral("深夜料金を併記"), tab);
    connect(lateNight, &QCheckBox::toggled, fareModel_, &FareTableModel::showLateNight);
    buttons->addWidget(lateNight);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // currentStop() picks the view by the tab shown, so both tables can share this slot.
    connect(fareView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &RouteEditorWindow::currentStopChanged);
    return tab;
}

QWidget* RouteEditorWindow::buildTapeTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    tapeView_ = new QTableView(tab);
    tapeView_->setModel(tapeModel_);
    tapeView_->setItemDelegate(new CheckedTextDelegate(tapeView_));
    tapeView_->horizontalHeader()->resizeSection(TapeTableModel::Stop, 140);
    tapeView_->horizontalHeader()->resizeSection(TapeTableModel::Text, 320);
    tapeView_->horizontalHeader()->resizeSection(TapeTableModel::Reading, 320);
    layout->addWidget(tapeView_);
    auto* buttons = new QHBoxLayout;
    addButton(buttons, QStringLiteral("挿入"), [this] { insertTapeEntry(); });
    addButton(buttons, QStringLiteral("削除"), [this] { removeTapeEntries(); });
    addButton(buttons, QStringLiteral("上へ"), [this] { moveTapeEntry(-1); });
    addButton(buttons, QStringLiteral("下へ"), [this] { moveTapeEntry(+1); });
    QPushButton* speak =
        addButton(buttons, QStringLiteral("読み上げ"), [this] { speakTapeEntry(); });
    // Availability is looked up once, when the tab is built; speakTapeEntry() asks for the engine
    // again and tests it for null.
    const SpeechEngine* engine = run_.services().tape.speechEngine();
    if (!engine || !engine->available()) {
        speak->setEnabled(false);
        speak->setToolTip(QStringLiteral("音声合成が使えません"));
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return tab;
}

void RouteEditorWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    QAction* saveAction = file->addAction(QStringLiteral("保存(&S)"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    file->addSeparator();
    file->addAction(QStringLiteral("閉じる(&C)"), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    // QUndoStack enables these two actions only while there is a step to take, and adds that
    // step's text to the label.
    QAction* undo = document_.undoStack().createUndoAction(this, QStringLiteral("元に戻す"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = document_.undoStack().createRedoAction(this, QStringLiteral("やり直し"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    edit->addAction(undo);
    edit->addAction(redo);

    QMenu* view = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    // The tables by keys too: Ctrl+Tab belongs to the table that has the focus.
    for (int tab = 0; tab < tabs_->count(); ++tab) {
        // The tab number is captured by value, since the loop variable is gone by the time the
        // entry is chosen.
        QAction* show = view->addAction(tabs_->tabText(tab), this,
                                        [this, tab] { tabs_->setCurrentIndex(tab); });
        // The key codes of the digits follow one another, so tab 0 gets Alt+1 and tab 2 gets
        // Alt+3.
        show->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + tab)));
    }
    view->addSeparator();
    // The checked state is what records that the preview is on: currentStopChanged() reads it, and
    // hideEvent() clears it.
    actPreview_ = view->addAction(QStringLiteral("選んだ停留所を表示器に表示"));
    actPreview_->setCheckable(true);
    connect(actPreview_, &QAction::toggled, this, &RouteEditorWindow::setPreview);

    QToolBar* tools = addToolBar(QStringLiteral("編集"));
    tools->addAction(saveAction);
    tools->addAction(undo);
    tools->addAction(redo);
    tools->addAction(actPreview_);
}

// Path, time and size together tell whether the readings file is still the same. Size -1 sets a
// missing file apart from an empty one of 0 bytes.
RouteEditorWindow::ReadingsSource RouteEditorWindow::readingsSource() const {
    const QFileInfo file(ReadingLookup::readingsFile(run_.services().options().TapeDataFolder));
    return {file.absoluteFilePath(), file.lastModified(), file.exists() ? file.size() : -1};
}

// Brings the hint and the readings up to the current options. The reader is replaced only when the
// readings file is another one or has changed, because setReader() forgets all readings known so
// far.
void RouteEditorWindow::followFolders() {
    lblHint_->setText(hintText(run_.services().options().FareDataFolder));
    ReadingsSource now = readingsSource();
    if (now == readingsSource_)
        return;
    readingsSource_ = std::move(now);
    readings_.setReader(readerFor_(run_.services().options().TapeDataFolder));
}

// Choosing the route that is already open reads it again, since the numbers are not compared.
// After a Discard answer the edits vanish when document_.open() runs.
void RouteEditorWindow::openRoute(int route) {
    if (opened_ && !maySetAside())
        return;
    const RunOptions options = run_.services().options();
    document_.open(options.FareDataFolder, options.TapeDataFolder, route);
    opened_ = true;
    pages_->setCurrentWidget(tabs_);
    // Must come before prefetch(): a reader replaced afterwards would make the tables ask again
    // for what had just been requested.
    followFolders();
    QStringList texts;
    for (const DataRec& stop : document_.stops())
        texts << stop.Chimei();
    for (const TapeEntry& entry : document_.tape())
        texts << entry.Text;
    readings_.prefetch(texts);
    txtRoute_->setText(QString::number(route));
    stopView_->setCurrentIndex(stopModel_->index(0, 0));
    fareView_->setCurrentIndex(fareModel_->index(0, 0));
    focusCurrentTable();
    updateCaption();
    tellUnreadableFiles();
    // Called directly too, because currentChanged is sent only when the current cell really moves,
    // and a new route may start at the same cell as the last one.
    currentStopChanged();
}

// Uses the status line alone, without a message box. When neither file is unreadable, the joined
// text is empty and clears what an earlier route left there.
void RouteEditorWindow::tellUnreadableFiles() {
    QStringList lines;
    for (const RouteDocument::FileState* file : {&document_.fareFile(), &document_.tapeFile()}) {
        if (file->status == RouteDocument::FileState::Status::Unreadable)
            lines << QStringLiteral("%1 を読み込めませんでした: %2")
                         .arg(nativePath(file->path), file->reason);
    }
    lblStatus_->setText(lines.join(QStringLiteral("　")));
}

void RouteEditorWindow::updateCaption() {
    // Qt shows the [*] as its modified mark while the window is modified and leaves it out
    // otherwise. The title is set first, because setWindowModified(true) expects the placeholder
    // to be in it.
    setWindowTitle(opened_ ? QStringLiteral("%1 - 系統%2[*]").arg(caption()).arg(document_.route())
                           : caption());
    setWindowModified(opened_ && !document_.isClean());
}

// The status line keeps the problem readable after the message box has been closed.
void RouteEditorWindow::showProblem(const QString& text) {
    lblStatus_->setText(text);
    run_.services().messages.show(this, {caption(), text, MsgIcon::Exclamation, MsgButtons::Ok});
}

// Looks at a folder only when save() would make a new file in it; a file that was found when the
// route was opened raises no question. An empty announcement list without a file makes none, so
// its folder may stay unset.
std::optional<QString> RouteEditorWindow::unsetFolder() const {
    const RunOptions options = run_.services().options();
    const RouteLibrary folders({options.FareDataFolder, options.TapeDataFolder});
    using Folder = RouteLibrary::Folder;
    for (Folder folder : {Folder::FareData, Folder::Tape}) {
        if (!(folder == Folder::FareData ? document_.makesFareFile() : document_.makesTapeFile()))
            continue;
        if (const std::optional<RouteLibrary::Outcome> unset = folders.unsetFolder(folder))
            return unset->message;
    }
    return std::nullopt;
}

// True only when the document reports that it was saved, which maySetAside() relies on before it
// lets the route go.
bool RouteEditorWindow::save() {
    if (!opened_)
        return false;
    // Comes before document_.save(), so that nothing is written when a folder needed for a new
    // file is not set.
    if (const std::optional<QString> unset = unsetFolder()) {
        showProblem(*unset);
        return false;
    }
    RouteDocument::SaveOutcome outcome = document_.save();
    if (outcome.status == RouteDocument::SaveOutcome::Status::UnreadableFile) {
        if (std::optional<QString> declined = askToReplace(outcome)) {
            lblStatus_->setText(*declined);
            return false;
        }
        // The first call returned before writing anything, so this one starts with both files as
        // they were.
        outcome = document_.save(true);
    }
    switch (outcome.status) {
    case RouteDocument::SaveOutcome::Status::Saved:
        lblStatus_->setText(QStringLiteral("系統%1を保存しました").arg(document_.route()));
        return true;
    case RouteDocument::SaveOutcome::Status::Refused:
        showProblem(outcome.message);
        return false;
    // What is left here is a failed write: with `true`, save() does not answer UnreadableFile.
    default:
        showProblem(QStringLiteral("%1 を保存できませんでした(%2)")
                        .arg(nativePath(outcome.path), outcome.message));
        return false;
    }
}

// The result is the reason to stop, not the consent: nothing for Yes, and for any other answer the
// line for the status bar.
std::optional<QString> RouteEditorWindow::askToReplace(const RouteDocument::SaveOutcome& outcome) {
    const QString text = QStringLiteral("%1 は読み込めなかったファイルです(%2)。\n"
                                        "上書きすると、読めなかった部分は失われます。"
                                        "上書きしますか？")
                             .arg(nativePath(outcome.path), outcome.message);
    const MsgAnswer answer = run_.services().messages.show(
        this, {caption(), text, MsgIcon::Exclamation, MsgButtons::YesNo});
    if (answer == MsgAnswer::Yes)
        return std::nullopt;
    return QStringLiteral("保存しませんでした(%1 はそのままです)").arg(nativePath(outcome.path));
}

// True means that the caller may go on. Discard does not remove the edits here: the document stays
// modified until the caller opens a route or calls discardChanges().
bool RouteEditorWindow::maySetAside() {
    if (!opened_ || document_.isClean())
        return true;
    const QString text =
        QStringLiteral("系統%1の変更は保存されていません。保存しますか？").arg(document_.route());
    switch (run_.services().messages.show(
        this, {caption(), text, MsgIcon::Question, MsgButtons::SaveDiscardCancel})) {
    case MsgAnswer::Save:
        // A save that fails or is refused counts as a no, so the edits stay in the window.
        return save();
    case MsgAnswer::Discard:
        return true;
    default:
        return false;
    }
}

// Another route than the open one has no edits here and may go on the board without a question.
bool RouteEditorWindow::maySetOnBoard(int route) {
    if (!opened_ || route != document_.route())
        return true;
    if (!maySetAside())
        return false;
    discardChanges(); // when saved, nothing is left to give up
    return true;
}

// Reads the same route again through document_.open() and not openRoute(), which would ask about
// the edits once more. A clean document is left alone.
void RouteEditorWindow::discardChanges() {
    if (opened_ && !document_.isClean())
        document_.open(run_.services().options().FareDataFolder,
                       run_.services().options().TapeDataFolder, document_.route());
}

void RouteEditorWindow::closeEvent(QCloseEvent* event) {
    // False covers Cancel as well as a save that did not succeed; ignoring the event keeps the
    // window open with its edits.
    if (!maySetAside()) {
        event->ignore();
        return;
    }
    // What is closed unsaved is gone: the next opening reads the files again.
    discardChanges();
    event->accept();
}

void RouteEditorWindow::hideEvent(QHideEvent* event) {
    // Unchecking sends toggled, which runs setPreview(false) and ends the preview; if it was off,
    // nothing is sent. An accepted close hides the window, so closing passes here too.
    actPreview_->setChecked(false);
    QMainWindow::hideEvent(event);
}

void RouteEditorWindow::focusCurrentTable() {
    // Finds the fare table as well, since FareTableView derives from QTableView. Each tab is built
    // with one table, so the first match is the right one.
    if (auto* view = tabs_->currentWidget()->findChild<QTableView*>())
        view->setFocus();
}

// Tab 1 is the fares tab by the order of the addTab() calls in the constructor; inserting a tab
// before it would need a change here. With either other tab shown, the stop table decides. A view
// without a current cell has row -1, and the result is -1 as well.
int RouteEditorWindow::currentStop() const {
    const QTableView* view =
        tabs_ && tabs_->currentIndex() == 1 ? static_cast<QTableView*>(fareView_) : stopView_;
    const int row = view->currentIndex().row();
    return row >= 0 && row < int(document_.stops().size()) ? row : -1;
}

void RouteEditorWindow::currentStopChanged() {
    // The stop and fare views are connected to this slot before buildMenus() makes the action,
    // hence the null test.
    if (!actPreview_ || !actPreview_->isChecked())
        return;
    const int stop = currentStop();
    // Without a current stop, as in a route that has none, the preview ends instead of keeping the
    // last stop shown.
    if (stop < 0) {
        run_.endPreview();
        return;
    }
    // Rows count from 0 and the previewed stops from 1: row 0 is sent as stop 1.
    run_.previewStop(int16_t(stop + 1), document_.stops()[size_t(stop)]);
}

// The action is already checked when toggled arrives, so currentStopChanged() passes its own test
// and shows the current stop at once.
void RouteEditorWindow::setPreview(bool on) {
    if (on)
        currentStopChanged();
    else
        run_.endPreview();
}

void RouteEditorWindow::insertStop() {
    // The new stop goes above the current row, or to the end when there is no current cell.
    const int at = stopView_->currentIndex().isValid() ? stopView_->currentIndex().row()
                                                       : int(document_.stops().size());
    if (const std::optional<QString> problem = document_.insertStop(at))
        showProblem(*problem);
}

void RouteEditorWindow::removeStops() {
    const std::vector<int> rows = selectedRows(*stopView_);
    if (!rows.empty())
        document_.removeStops(rows.front(), rows.back() - rows.front() + 1);
}

void RouteEditorWindow::moveStop(int direction) {
    const QModelIndex current = stopView_->currentIndex();
    if (!current.isValid())
        return;
    document_.moveStop(current.row(), direction);
    // The current cell goes along with the stop, so that pressing the button again moves the same
    // one: moved down from row 3, it is current at row 4.
    stopView_->setCurrentIndex(stopModel_->index(current.row() + direction, current.column()));
}

void RouteEditorWindow::insertTapeEntry() {
    const QModelIndex current = tapeView_->currentIndex();
    // With no current cell, the size of the list serves as the position, which appends the entry.
    document_.insertTapeEntry(current.isValid() ? current.row() : int(document_.tape().size()));
}

void RouteEditorWindow::removeTapeEntries() {
    const std::vector<int> rows = selectedRows(*tapeView_);
    if (!rows.empty())
        document_.removeTapeEntries(rows.front(), rows.back() - rows.front() + 1);
}

void RouteEditorWindow::moveTapeEntry(int direction) {
    const QModelIndex current = tapeView_->currentIndex();
    if (!current.isValid())
        return;
    document_.moveTapeEntry(current.row(), direction);
    tapeView_->setCurrentIndex(tapeModel_->index(current.row() + direction, current.column()));
}

void RouteEditorWindow::speakTapeEntry() {
    SpeechEngine* engine = run_.services().tape.speechEngine();
    const QModelIndex current = tapeView_->currentIndex();
    if (!engine || !current.isValid())
        return;
    // Stops the announcement before, so that pressing the button again starts over with the chosen
    // text.
    engine->stop();
    engine->speak(document_.tape()[size_t(current.row())].Text);
}

void RouteEditorWindow::fillFromSectionTable() {
    SectionFareDialog dialog(this);
    // The dialog is modal and its fares are used only when accepted. A route without stops has no
    // row to fill.
    if (dialog.exec() != QDialog::Accepted || document_.stops().empty())
        return;
    // Starts at stop 0 and data column 1, the first cell of the fares, and is one undo step
    // however many values change.
    document_.setColumns(0, 1, SectionFares::fill(document_.stops(), dialog.fares()),
                         QStringLiteral("区間運賃表から入力"));
}

void RouteEditorWindow::fillRectangle() {
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("範囲を埋める"),
                                               QStringLiteral("選んだ範囲に入れる運賃:"),
                                               QLineEdit::Normal, QString(), &ok);
    // Tells Cancel from an empty text, which goes on to the number check.
    if (!ok)
        return;
    const RouteChecks::Number number = RouteChecks::number(text);
    // Carries either refusal, the number's or the selection's, to the one message below; the value
    // is used only when the text passed as a number.
    std::optional<QString> problem = number.problem;
    if (!problem)
        problem = fareView_->fillSelection(number.value);
    if (problem)
        showProblem(*problem);
}
