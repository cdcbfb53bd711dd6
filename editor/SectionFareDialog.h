#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;

// Asks for a fare-by-section table (区間運賃表): the fare for 0 sections travelled, 1 section,
// and so on, separated by spaces, commas or line ends.
class SectionFareDialog final : public QDialog {
    Q_OBJECT
public:
    explicit SectionFareDialog(QWidget* parent);

    struct Parsed {
        std::vector<int16_t> fares;
        std::optional<QString> problem;
    };
    static Parsed parse(const QString& text);

    const std::vector<int16_t>& fares() const { return fares_; }

    void accept() override;

private:
    QPlainTextEdit* txtFares_;
    QLabel* lblProblem_;
    std::vector<int16_t> fares_;
};
