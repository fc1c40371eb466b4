#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ChannelTransfer;
class ListModel;
class Prompt;
class ReceiverDisplay;
class StationLists;

// The two channel dialogs without their widgets: "Store status to channel"
// (a channel filled from the receiver, a list's station or nothing, written
// to the chosen channel) and "Channel List Editor" (a channel of the table
// edited in place). Either one writes the table row and at once stores the
// channel in the receiver.
class ChannelEditor {
public:
    enum class Kind { Store, Edit };

    struct Fields {
        QString frequency;
        QString name;
        QString call;
        QString remarks;
        QString type;
        QString country;
        QString mode = QStringLiteral("AM");
        QString bandwidth = QStringLiteral("WIDE");
        QString agc = QStringLiteral("SLOW");
        QString attenuator = QStringLiteral("OFF");
    };

    static constexpr int frequency_length = 8;
    static constexpr int store_close_ms = 500; // the store dialog closes after its Save
    static constexpr int edit_close_ms = 300;  // the editor closes after its Save

    ChannelEditor(Kind kind, StationLists& lists, ChannelTransfer& transfer,
                  const ReceiverDisplay& display, bool converter, Prompt& prompt);
    // Editors of one kind or another on the same table and panel.
    using Factory = std::function<std::unique_ptr<ChannelEditor>(Kind)>;
    static Factory factory(StationLists& lists, ChannelTransfer& transfer,
                           const ReceiverDisplay& display, bool converter, Prompt& prompt);

    Kind kind() const { return kind_; }
    Fields fields;
    // The store dialog's channel (the slider); the editor's channel.
    int channel = 1;

    static QStringList modes();
    static QStringList bandwidths();
    static QStringList agcs();
    static QStringList attenuators();
    QStringList countries() const;
    QStringList types() const;

    // The store dialog's fills: the receiver's current state, or a row of
    // the station or preferred list. A text that is no item of its list
    // keeps the list's first item; "ECSU"/"ECSL" are the "E-USB"/"E-LSB" items.
    void fill_from_receiver();
    void fill_from_list(const ListModel& list, int row);
    // The editor's fill: the table's channel; false when it has no such row.
    bool load(int id);

    // Writes the channel row and stores the channel in the receiver. False
    // when the frequency is refused: the field is then emptied ("Frequency
    // input error !" for one that is not a number, silently for one above
    // 30000 kHz without the converter), nothing is written and the dialog
    // stays open. A failed write beeps; the store command still goes out.
    // While a channel transfer runs nothing is written (the user is told).
    bool save();

private:
    Kind kind_;
    StationLists& lists_;
    ChannelTransfer& transfer_;
    const ReceiverDisplay& display_;
    bool converter_;
    Prompt& prompt_;
};
