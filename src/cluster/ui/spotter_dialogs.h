#pragma once

#include <QDialog>

class ClusterSession;
class QLineEdit;

// The Spotter page's four dialogs: "Send DX " (frm_send_dx), "Send Announce
// to All" (frm_announce), "Send Command" (frm_command) and "Spotter Setup"
// (frm_spotter_setup). Each is made when its button is pressed.
namespace spotter_dialogs {

void send_dx(ClusterSession& session, QWidget* parent);
void announce(ClusterSession& session, QWidget* parent);
void command(ClusterSession& session, QWidget* parent);
void setup(ClusterSession& session, QWidget* parent);

} // namespace spotter_dialogs
