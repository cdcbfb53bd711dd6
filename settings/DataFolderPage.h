#pragma once

#include <QGroupBox>

#include <array>

class QLineEdit;
class QPushButton;

// Page 0 "運賃データと放送用データ": the fare data folder (0) and the announcement data folder (1),
// each with a folder chooser and a button that opens it in the file manager.
class DataFolderPage : public QGroupBox {
    Q_OBJECT
public:
    explicit DataFolderPage(QWidget* parent = nullptr);

    std::array<QLineEdit*, 2> Text2{};
    std::array<QPushButton*, 2> Command3{};  // "..." folder choosers
    std::array<QPushButton*, 2> Command10{}; // open the folder in the file manager
};
