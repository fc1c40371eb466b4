#include "channels/channel_recall.h"

#include "common/prompt.h"
#include "panel/keypad_entry.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_state.h"
#include "receiver/smeter.h"

void ChannelRecall::recall(int id, const QString& frequency, const QString& station,
                           const QString& call) {
    PanelContext& c = context;
    c.smeter.stop();
    if (frequency.trimmed().isEmpty() || id < 1 || id > 199) {
        c.prompt.beep();
    } else {
        c.display.set_text(ReceiverDisplay::Field::StationName, station);
        c.display.set_text(ReceiverDisplay::Field::StationCall, call);
        c.display.set_state(ReceiverDisplay::State::Channel);
        c.state.set_channel_mode(true);
        keypad.set_idle();
        c.receiver.take_control();
        c.receiver.recall_channel(id);
    }
    c.commands.request_status();
    if (c.options.is_535()) {
        c.smeter.resume_after_queue();
    }
}
