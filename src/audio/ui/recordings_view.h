#pragma once

#include "audio/recording_note.h"

#include <QWidget>
#include <functional>

class AudioControl;
class QTableWidget;

// The recordings of the AudioRec folder with what was heard: station,
// frequency, mode, UTC start, length, and the median and range of the
// S-meter over each. A double click plays a recording; Delete removes it and
// its note after the question.
class RecordingsView : public QWidget {
    Q_OBJECT
public:
    // smeter_text: a raw S-meter reading as the page shows it ("S7").
    RecordingsView(AudioControl& control, std::function<QString(int)> smeter_text,
                   QWidget* parent = nullptr);

    // Reads the folder again.
    void refresh();
    const QVector<RecordingNote>& notes() const { return notes_; }
    // The row's recording; none when no row is selected.
    std::optional<RecordingNote> selected() const;

signals:
    // The selected recording's S-meter as CSV or PNG (the Signal page's
    // writers do it).
    void save_requested(const RecordingNote& note, bool png);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AudioControl& control_;
    std::function<QString(int)> smeter_text_;
    QTableWidget* table_;
    QVector<RecordingNote> notes_;
    QStringList files_; // the file list the table was made from
};
