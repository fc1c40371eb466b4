/*
 * Recalls a listed channel, passing whether its frequency is non-blank; when the receiver accepts
 * the recall, the keypad returns to idle.
 */
#include "channels/channel_recall.h"

#include "panel/keypad_entry.h"
#include "receiver/receiver.h"

void ChannelRecall::recall(int id, const QString& frequency, const QString& station,
                           const QString& call) {
    if (receiver.recall_listed_channel(id, !frequency.trimmed().isEmpty(), station, call)) {
        keypad.set_idle();
    }
}
