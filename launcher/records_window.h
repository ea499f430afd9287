// The records window of the window's 选项 menu: every finished game kept
// (record_book.h), best first, with its date, score, the opponent it
// reached, won or lost, and its length; a game's replay is chosen to be
// watched with 观看回放 or a double click. A replay that cannot be played
// (damaged, missing, recorded on another movie) is refused in a box that
// says why, and the window stays.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher/record_book.h"
#include "playback/playback.h"

class QTableWidget;

namespace kestrimo::launcher {

class RecordsWindow : public QDialog {
    Q_OBJECT
public:
    // Shows `book`'s records; replays must name `movie` when they name a
    // movie (empty: any). Neither is owned.
    RecordsWindow(const RecordBook& book, std::string movie, QWidget* parent = nullptr);
    ~RecordsWindow() override;

    // Replaces the box that says why a replay cannot be watched (tests).
    void setProblemBox(std::function<void(const QString& text)> box) { problemBox_ = std::move(box); }

    const std::vector<GameRecord>& records() const { return records_; }
    QTableWidget* table() const { return table_; }
    // Watches the selected record's replay: the window closes, accepted,
    // with it as chosen(); or the problem box says why not.
    void watchSelected();
    const std::optional<playback::Replay>& chosen() const { return chosen_; }

private:
    std::vector<GameRecord> records_;
    std::string movie_;
    QTableWidget* table_ = nullptr;
    std::optional<playback::Replay> chosen_;
    std::function<void(const QString&)> problemBox_;
};

}  // namespace kestrimo::launcher
