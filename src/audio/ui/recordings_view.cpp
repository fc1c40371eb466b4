/*
 * Shows the recording notes of the control's folder as a read-only, single-selection table of
 * seven columns, rebuilt by refresh() from recording_notes::list. Table rows and notes_ share one
 * order, so a row number is an index into notes_: a double click plays that row's file, moving the
 * current cell selects it in AudioControl, and Delete removes it there. The two buttons emit
 * save_requested with the selected note and whether PNG was asked for. smeter_text_ turns the raw
 * median, lowest and highest readings into cell text.
 */
#include "audio/ui/recordings_view.h"

#include "audio/audio_control.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Rounds to whole seconds, then writes m:ss under an hour and h:mm:ss from an hour on: 59.6 s
// gives 60 and so "1:00", and 3725 s gives "1:02:05" (3725 / 3600 = 1, 3725 / 60 % 60 = 2, 3725 %
// 60 = 5).
QString length_text(double seconds) {
    const qint64 s = qint64(seconds + 0.5);
    return s >= 3600 ? QStringLiteral("%1:%2:%3")
                           .arg(s / 3600)
                           .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                           .arg(s % 60, 2, 10, QLatin1Char('0'))
                     : QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

RecordingsView::RecordingsView(AudioControl& control, std::function<QString(int)> smeter_text,
                               QWidget* parent)
    : QWidget(parent), control_(control), smeter_text_(std::move(smeter_text)) {
    setObjectName(QStringLiteral("recordings"));
    table_ = new QTableWidget(0, 7, this);
    table_->setObjectName(QStringLiteral("tbl_recordings"));
    table_->setAccessibleName(QStringLiteral("Recordings with what was heard"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Station"), QStringLiteral("kHz"),
                                       QStringLiteral("Mode"), QStringLiteral("Start (UTC)"),
                                       QStringLiteral("Length"), QStringLiteral("S-meter"),
                                       QStringLiteral("Range")});
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the table for the next control instead of stepping through its cells.
    table_->setTabKeyNavigation(false);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    // The filter lets eventFilter see the Delete key before the table handles it.
    table_->installEventFilter(this);
    // The corner button of the headers selects every row: named for a screen
    // reader like every other control.
    for (QAbstractButton* corner : table_->findChildren<QAbstractButton*>()) {
        corner->setAccessibleName(QStringLiteral("Select all recordings"));
    }
    // The bounds check covers a row that notes_ no longer holds.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < notes_.size()) {
            control_.play_file(notes_[row].file);
        }
    });
    // Keeps the control's selected file the same as the table's current row.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0 && row < notes_.size()) {
            control_.select(notes_[row].file);
        }
    });
    auto* csv = new QPushButton(QStringLiteral("S-meter as CSV"), this);
    csv->setObjectName(QStringLiteral("btn_recording_csv"));
    auto* png = new QPushButton(QStringLiteral("S-meter as PNG"), this);
    png->setObjectName(QStringLiteral("btn_recording_png"));
    // The init-capture copies each pair's bool, so every button's lambda keeps its own value.
    for (auto [button, as_png] : {std::pair{csv, false}, std::pair{png, true}}) {
        connect(button, &QPushButton::clicked, this, [this, as_png = as_png] {
            if (const auto note = selected()) {
                emit save_requested(*note, as_png);
            }
        });
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(csv);
    buttons->addWidget(png);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);
    // A change whose file list still equals files_ leaves the table, and its current row, as they
    // are.
    connect(&control_, &AudioControl::changed, this, [this] {
        // A recording made, deleted or renamed changes the folder.
        if (control_.files() != files_) {
            refresh();
        }
    });
    refresh();
}

void RecordingsView::refresh() {
    // files_ is kept only for the comparison in the changed handler above.
    files_ = control_.files();
    notes_ = recording_notes::list(control_.folder());
    table_->setRowCount(int(notes_.size()));
    for (int r = 0; r < notes_.size(); ++r) {
        const RecordingNote& n = notes_[r];
        const QString range = n.smeter_lowest ? QStringLiteral("%1 .. %2")
                                                    .arg(smeter_text_(*n.smeter_lowest),
                                                         smeter_text_(*n.smeter_highest))
                                              : QString();
        // The station cell falls back to the file name for a recording without a note, and the
        // frequency keeps three decimals, e.g. 9420 becomes "9420.000".
        const QStringList cells{
            n.noted ? n.station : n.file,
            n.frequency_khz ? QString::number(*n.frequency_khz, 'f', 3) : QString(),
            n.mode,
            n.start_utc.isValid() ? n.start_utc.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                  : QString(),
            length_text(n.seconds),
            n.smeter_median ? smeter_text_(*n.smeter_median) : QString(),
            range};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Every cell carries the file name, whichever column the pointer rests on.
            item->setToolTip(n.file);
            table_->setItem(r, c, item);
        }
    }
}

// A copy of the note, so it stays valid after a later refresh; the row is -1 when nothing is
// current.
std::optional<RecordingNote> RecordingsView::selected() const {
    const int row = table_->currentRow();
    if (row < 0 || row >= notes_.size()) {
        return std::nullopt;
    }
    return notes_[row];
}

// Delete is consumed even with no row selected, so the table never acts on it; the file is
// selected first because remove() works on the control's selection, and the table is read again
// afterwards whatever the answer to the question.
bool RecordingsView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (const auto note = selected()) {
            control_.select(note->file);
            control_.remove(); // asks first; the note goes with the recording
            refresh();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
