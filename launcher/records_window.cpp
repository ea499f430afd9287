/*
 * Shows the kept games in a table and hands one replay to whoever opened the dialog. The records
 * are read once, when the window is built, and table row i stands for records_[i]. The button and
 * a double click both end in watchSelected, which reads the replay file only then: a playable one
 * is stored and the dialog accepted, a refused one leaves it open.
 */
#include "launcher/records_window.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrimo::launcher {

namespace {

// m:ss at 30 ticks a second.
QString length(long ticks) {
    // Part seconds are dropped: 2725 ticks are 90 seconds, shown as 1:30. Minutes do not roll over
    // into hours.
    const long seconds = ticks / 30;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QTableWidgetItem* cell(const QString& text, Qt::Alignment align = Qt::AlignCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align);
    // Leaves out editing, which items have by default; otherwise the double click that watches a
    // replay would also open an editor on the cell.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

}  // namespace

RecordsWindow::RecordsWindow(const RecordBook& book, std::string movie, QWidget* parent)
    : QDialog(parent), records_(book.records()), movie_(std::move(movie)) {
    setWindowTitle(QStringLiteral("记录"));
    resize(560, 420);
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(int(records_.size()), 5, this);
    table_->setHorizontalHeaderLabels({QStringLiteral("日期"), QStringLiteral("得分"), QStringLiteral("到达"),
                                       QStringLiteral("结果"), QStringLiteral("时长")});
    table_->verticalHeader()->setVisible(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int row = 0; row < int(records_.size()); ++row) {
        // Rows follow the order of records_, as watchSelected uses the row as its index; sorting
        // the table itself would pick the wrong replay.
        const GameRecord& r = records_[std::size_t(row)];
        table_->setItem(row, 0,
                        cell(r.started.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                             Qt::AlignLeft | Qt::AlignVCenter));
        table_->setItem(row, 1, cell(QString::number(r.score), Qt::AlignRight | Qt::AlignVCenter));
        table_->setItem(row, 2, cell(QStringLiteral("第 %1 位对手").arg(r.opponent)));
        table_->setItem(row, 3, cell(r.won ? QStringLiteral("胜") : QStringLiteral("负")));
        table_->setItem(row, 4, cell(length(r.ticks)));
    }
    // Also makes row 0 current, so the default button has the best game to watch at once.
    if (!records_.empty()) table_->selectRow(0);
    layout->addWidget(table_);
    if (records_.empty()) layout->addWidget(new QLabel(QStringLiteral("还没有打完的比赛。"), this));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    // The action role neither accepts nor rejects by itself, so this button closes the dialog only
    // through watchSelected.
    QPushButton* watch = buttons->addButton(QStringLiteral("观看回放"), QDialogButtonBox::ActionRole);
    watch->setObjectName(QStringLiteral("watch"));
    watch->setEnabled(!records_.empty());
    watch->setDefault(true);
    layout->addWidget(buttons);
    connect(watch, &QPushButton::clicked, this, &RecordsWindow::watchSelected);
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this] { watchSelected(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    problemBox_ = [this](const QString& text) { QMessageBox::warning(this, QStringLiteral("无法观看回放"), text); };
}

RecordsWindow::~RecordsWindow() = default;

void RecordsWindow::watchSelected() {
    const int row = table_->currentRow();
    if (row < 0 || row >= int(records_.size())) return;
    const GameRecord& r = records_[std::size_t(row)];
    QString error;
    auto replay = readRecordedReplay(r.replay, error);
    // Compared only when both sides name a movie. The replay is still set on a mismatch, so the
    // test below goes by `error`.
    if (replay && !movie_.empty() && !replay->movie.empty() && replay->movie != movie_)
        error = QStringLiteral("它录自另一个版本的游戏。");
    if (!error.isEmpty()) {
        problemBox_(QStringLiteral("这场比赛的回放无法播放：\n%1\n\n文件：%2").arg(error, r.replay));
        return;
    }
    // Stored before accept(), whose signals may at once run code that reads chosen().
    chosen_ = std::move(replay);
    accept();
}

}  // namespace kestrimo::launcher
