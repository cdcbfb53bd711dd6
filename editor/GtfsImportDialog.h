#pragma once

#include "GtfsImport.h"

#include <QDialog>

#include <memory>
#include <optional>

class Companion;
class MessageService;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class RouteLibrary;

// "GTFSから取り込み": a GTFS(-JP) feed (a folder or a zip file), its routes and directions as
// `hy3tool gtfs --list` lists them, a preview of the chosen one's stops and fares, and its
// import to a route number of the library, both files as `hy3tool gtfs` writes them. A feed is
// read off the GUI thread, so that a large one never stops the dialog.
class GtfsImportDialog : public QDialog {
    Q_OBJECT
public:
    struct Reading; // a feed's listing as the worker thread hands it back

    GtfsImportDialog(RouteLibrary& library, MessageService& messages, Companion& companion,
                     QWidget* parent = nullptr);
    ~GtfsImportDialog() override;

    // Starts reading the feed at `path`; listed() follows when it has been read.
    void openFeed(const QString& path);
    // How tickets are numbered, as `hy3tool gtfs --tickets`: the feed is read again.
    void setTicketRule(GtfsImport::TicketRule rule);
    bool isListing() const { return listing_; }

    QLineEdit* feedPath() const { return feedPath_; }
    QListWidget* routeList() const { return routeList_; }
    QTableWidget* preview() const { return preview_; }
    QLabel* chosenText() const { return chosenText_; }
    QPlainTextEdit* findingsText() const { return findingsText_; }
    QProgressBar* busyIndicator() const { return busy_; }
    QSpinBox* numberBox() const { return numberBox_; }
    QPushButton* importButton() const { return importButton_; }
    QComboBox* ticketRuleBox() const { return ticketRule_; }

    // The import of the chosen route to the number in the box, asking before a file is
    // replaced; true when both files were written.
    bool importChosen();

signals:
    void listed();
    void imported(int route);

private:
    void buildLayout();
    QWidget* buildFeedRow();
    void chooseFolder();
    void chooseZip();
    void showListing(const Reading& reading);
    void showRoute(int row);
    void fillPreview(const std::vector<DataRec>& records);
    void setListing(bool listing);
    const GtfsImport::ListedRoute* chosenRoute() const;

    RouteLibrary& library_;
    MessageService& messages_;
    Companion& companion_;
    std::shared_ptr<const GtfsImport::Listing> listingData_;
    int generation_ = 0; // of the feed read last; an older reading that arrives late is dropped
    bool listing_ = false;
    QLineEdit* feedPath_ = nullptr;
    QListWidget* routeList_ = nullptr;
    QTableWidget* preview_ = nullptr;
    QLabel* chosenText_ = nullptr;
    QPlainTextEdit* findingsText_ = nullptr;
    QProgressBar* busy_ = nullptr;
    QSpinBox* numberBox_ = nullptr;
    QComboBox* ticketRule_ = nullptr;
    QPushButton* importButton_ = nullptr;
};
