#pragma once

#include "ReadingLookup.h"
#include "RouteDocument.h"

#include <QDateTime>
#include <QMainWindow>

class FareTableModel;
class FareTableView;
class QAction;
class QLabel;
class QLineEdit;
class QSplitter;
class QStackedWidget;
class RouteListPane;
class QTabWidget;
class QTableView;
class RunControl;
class StopTableModel;
class TapeTableModel;

// "路線データの編集": the stops, the fares and the announcements of one route, in the fare data
// folder and the announcement folder chosen in the options. The left of its splitter holds the
// place where routes are chosen; the right the three tables.
class RouteEditorWindow final : public QMainWindow {
    Q_OBJECT
public:
    static QString caption() { return QStringLiteral("路線データの編集"); }

    // `readerFor` gives the spoken readings of an announcement folder; by default the speech's
    // own, with the user's readings of that folder.
    explicit RouteEditorWindow(RunControl& run,
                               ReadingLookup::ReaderFor readerFor = ReadingLookup::spokenReadings,
                               QWidget* parent = nullptr);
    ~RouteEditorWindow() override;

    RouteDocument& document() { return document_; }
    QTabWidget& tabs() { return *tabs_; }
    QTableView& stopView() { return *stopView_; }
    FareTableView& fareView() { return *fareView_; }
    QTableView& tapeView() { return *tapeView_; }
    FareTableModel& fareModel() { return *fareModel_; }
    QAction& previewAction() { return *actPreview_; }
    // Puts the list of the folders' routes above the route field: a route chosen there opens
    // here, and a route with unsaved changes here is moved or deleted only once they are
    // saved or given up.
    void setRouteList(RouteListPane* pane);

    // Saves both files; a file that did not read is replaced only when the user says so.
    bool save();
    // Asks about unsaved changes: true when the route may be set aside (saved or discarded).
    bool maySetAside();
    // Before `route` is set on the board from its files: its unsaved changes here are saved or
    // given up first (true), or the setting is called off (false).
    bool maySetOnBoard(int route);

    // Follows the options' folders: the readings are read again when the announcement folder or
    // its readings file changed since they were read (at each opening too), and the hint shown
    // before any route names the fare data folder.
    void followFolders();
    // Shown in place of the tables until a route is opened.
    static QString hintText(const QString& fareDataFolder);

public slots:
    void openRoute(int route);

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildMenus();
    QWidget* buildHint();
    QWidget* buildRouteField();
    QWidget* buildStopsTab();
    QWidget* buildFaresTab();
    QWidget* buildTapeTab();
    void updateCaption();
    // What is given up is gone: the route is read again from its files.
    void discardChanges();
    void focusCurrentTable();
    void showProblem(const QString& text);
    // The refusal when the options name no folder for a file the save would make: a file of the
    // working folder, where the route set then reads, is replaced, but none is made there.
    std::optional<QString> unsetFolder() const;
    void tellUnreadableFiles();
    std::optional<QString> askToReplace(const RouteDocument::SaveOutcome& outcome);
    // The stop chosen in the stops or fare table (0-based); -1 without one.
    int currentStop() const;
    void currentStopChanged();
    void setPreview(bool on);
    void insertStop();
    void removeStops();
    void moveStop(int direction);
    void insertTapeEntry();
    void removeTapeEntries();
    void moveTapeEntry(int direction);
    void speakTapeEntry();
    void fillFromSectionTable();
    void fillRectangle();

    // The readings file as it was read: where, and its time and size then.
    struct ReadingsSource {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const ReadingsSource&) const = default;
    };
    ReadingsSource readingsSource() const;

    RunControl& run_;
    RouteDocument document_;
    ReadingLookup::ReaderFor readerFor_;
    ReadingsSource readingsSource_;
    ReadingLookup readings_;
    StopTableModel* stopModel_;
    FareTableModel* fareModel_;
    TapeTableModel* tapeModel_;
    QSplitter* splitter_ = nullptr;
    QStackedWidget* pages_ = nullptr; // the hint, then the tables
    QLabel* lblHint_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableView* stopView_ = nullptr;
    FareTableView* fareView_ = nullptr;
    QTableView* tapeView_ = nullptr;
    QLineEdit* txtRoute_ = nullptr;
    QAction* actPreview_ = nullptr;
    QLabel* lblStatus_ = nullptr;
    bool opened_ = false;
};
