#pragma once

#include "RouteLibrary.h"

#include <QWidget>

#include <functional>
#include <optional>

class Companion;
class MessageService;
class QAction;
class QFileSystemWatcher;
class QStandardItemModel;
class QTableView;
class QTimer;

// The route editor's list of routes: every route of the options' folders with its stop count,
// end stops, announcement list and state, and the operations on a whole route. A click or Enter
// asks to open a route in the editor, a double-click to set it on the board as if keyed on the
// panel. The list follows the folders as they change on the disk.
class RouteListPane : public QWidget {
    Q_OBJECT
public:
    // The columns of the list.
    enum Column { NumberColumn, StopsColumn, FirstColumn, LastColumn, TapeColumn, StateColumn };

    // Asks for a route number (`suggested` shown first); no value when the user cancels.
    using NumberQuestion =
        std::function<std::optional<int>(QWidget* owner, const QString& label, int suggested)>;

    // Asked before a route's files are moved to another number or deleted: false keeps them
    // (the editor holds changes of that route the user did not give up).
    using RouteRelease = std::function<bool(int route)>;

    RouteListPane(MessageService& messages, Companion& companion, QWidget* parent = nullptr);

    // The options' fare data and announcement folders; the list is read again at once.
    void setFolders(const RouteLibrary::Folders& folders);
    RouteLibrary& library() { return library_; }
    // Replaces the number dialog (QInputDialog) for scripted use.
    void setNumberQuestion(NumberQuestion question) { askNumber_ = std::move(question); }
    void setRouteRelease(RouteRelease release) { release_ = std::move(release); }

    QTableView* view() const { return view_; }
    QStandardItemModel* model() const { return model_; }
    // The pane's actions, as its buttons and the list's menu show them.
    QAction* newAction() const { return newAction_; }
    QAction* duplicateAction() const { return duplicateAction_; }
    QAction* renumberAction() const { return renumberAction_; }
    QAction* deleteAction() const { return deleteAction_; }
    QAction* importAction() const { return importAction_; }

    std::optional<int> currentRoute() const;
    void selectRoute(int number);
    // Reads the folders again, keeping the current route.
    void refresh();

signals:
    void routeOpenRequested(int route);
    void routeSetRequested(int route);
    // The route's files are gone (deleted, or moved to another number).
    void routeRemoved(int route);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addAction(const QString& text, void (RouteListPane::*slot)());
    void buildView();
    void buildButtons();
    void watchFolders();
    // Watches the folders, or where one is missing the nearest folder above it that is there.
    void rewatch();
    void updateActions();
    void fillRow(int row, const RouteLibrary::Route& route);

    // A route's files go only into the options' fare data folder: false (and told) when none is
    // set, before anything is asked.
    bool fareFolderSet();
    void newRoute();
    void duplicateRoute();
    void renumberRoute();
    void deleteRoute();
    void importGtfs();

    // Runs an operation that may ask before it replaces a file; true when it was done.
    bool runAsking(const std::function<RouteLibrary::Outcome(RouteLibrary::Overwrite)>& operation);
    // Done: the list read again, `number` chosen and opened.
    void finish(int number);

    MessageService& messages_;
    Companion& companion_;
    RouteLibrary library_;
    NumberQuestion askNumber_;
    RouteRelease release_;
    QTableView* view_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* refreshTimer_ = nullptr;
    QAction* newAction_ = nullptr;
    QAction* duplicateAction_ = nullptr;
    QAction* renumberAction_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* importAction_ = nullptr;
};
