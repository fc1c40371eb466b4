#pragma once

#include "rigctl/rigctl_protocol.h"

#include <QStringList>

class Receiver;

// What a rigctld client's commands do to the receiver: getters answer from
// the state the program holds (the receiver's last reports), setters go out
// through the paced link as the front panel's own controls would send them,
// and are refused where the panel would refuse them (locked, or waiting for
// the receiver's answer to the last key).
class RigControl {
public:
    // What one connection has asked for itself.
    struct Client {
        bool vfo_opt = false; // \set_vfo_opt 1: commands may carry a VFO name
    };

    // hamlib's numbers for the two receivers.
    static constexpr int hamlib_model_525 = 605;
    static constexpr int hamlib_model_535 = 606;

    explicit RigControl(Receiver& receiver);

    rigctl::Reply execute(const rigctl::Request& request, Client& client);

    // Whether the command reads or sets the receiver's state: while the
    // receiver is away such commands answer RIG_EIO and send nothing.
    static bool asks_the_receiver(rigctl::Command command);
    // Whether the command sends anything to the receiver.
    static bool sends(const rigctl::Request& request);

    // The \dump_state block: a receive-only rig with the receiver's range,
    // modes and filters, as hamlib's network client reads it.
    QStringList dump_state() const;

    // Nominal widths of the filters WIDE, INTER, NARR, AUX and EXT, in Hz.
    static int filter_width(int bandwidth_code);

private:
    rigctl::Reply get_freq() const;
    rigctl::Reply set_freq(const QStringList& args);
    rigctl::Reply get_mode() const;
    rigctl::Reply set_mode(const QStringList& args);
    rigctl::Reply set_vfo(const QStringList& args);
    rigctl::Reply get_level(const QStringList& args) const;
    // Error when a setter may not send now, as the panel would refuse it.
    int refusal() const;
    QStringList mode_names() const;

    Receiver& receiver_;
};
