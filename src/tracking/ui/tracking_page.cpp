/*
 * Shows the tracking session: Track ON and OFF beside a two-column grid of captions and values, a
 * red out-of-range note below, and the rigctld server status at the bottom. show_state redraws the
 * buttons and values from the session on each changed signal. show_server redraws the server line
 * whenever the optional server changes. Each value label keeps its caption in a dynamic property,
 * so show_state can give screen readers the caption and value together.
 */
#include "tracking/ui/tracking_page.h"

#include "rigctl/rigctl_server.h"
#include "tracking/tracking_session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TrackingPage::TrackingPage(TrackingSession& session, RigctlServer* server, QWidget* parent)
    : QWidget(parent), session_(session), server_(server) {
    setObjectName(QStringLiteral("Pager_tracking"));
    on_ = new QPushButton(QStringLiteral("Track ON"), this);
    on_->setObjectName(QStringLiteral("btn_Track_connect"));
    off_ = new QPushButton(QStringLiteral("Track OFF"), this);
    off_->setObjectName(QStringLiteral("btn_track_disconect"));
    // Both buttons use their text as the accessible name and get a 110-pixel minimum width, so
    // they line up in the button column.
    for (QPushButton* b : {on_, off_}) {
        b->setAccessibleName(b->text());
        b->setMinimumWidth(110);
    }
    // The buttons only call the session; their enabled state comes back through changed and
    // show_state.
    connect(on_, &QPushButton::clicked, &session_, &TrackingSession::track_on);
    connect(off_, &QPushButton::clicked, &session_, &TrackingSession::track_off);

    grid_ = new QGridLayout;
    // Column 1 takes the spare width, so values grow and captions keep their size.
    grid_->setColumnStretch(1, 1);
    grid_->setHorizontalSpacing(12);
    // grid_ must exist before value_row is called, since value_row adds each pair under the rows
    // already there; the call order is the order of rows on screen.
    name_ = value_row("lbl_sat_name", QStringLiteral("Satellite Name  :"));
    azimuth_ = value_row("lbl_sat_az", QStringLiteral("Azimuth :"));
    elevation_ = value_row("lbl_sat_el", QStringLiteral("Elevation :"));
    downlink_ = value_row("lbl_sat_down", QStringLiteral("Downlink : "));
    uplink_ = value_row("lbl_sat_up", QStringLiteral("Uplink :"));
    downlink_mode_ = value_row("lbl_sat_mode_d", QStringLiteral("Downlink Mode :"));
    uplink_mode_ = value_row("lbl_sat_mode_u", QStringLiteral("Uplink Mode :"));
    note_ = value_row("lbl_sat_note", QStringLiteral("Notifications : "));
    // The connection line is a value row too, but show_state sets only its text, so its accessible
    // name stays the bare caption.
    connected_ = value_row("lbl_connected", QStringLiteral("DDE Status: "));

    // range_ and rigctld_ sit outside the grid and have no caption.
    range_ = new QLabel(this);
    range_->setObjectName(QStringLiteral("lbl_out_of_range"));
    range_->setStyleSheet(QStringLiteral("color: #c00000;"));
    rigctld_ = new QLabel(this);
    rigctld_->setObjectName(QStringLiteral("lbl_rigctld"));

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(on_);
    buttons->addWidget(off_);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(buttons);
    top->addSpacing(24);
    top->addLayout(grid_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(range_);
    layout->addStretch();
    layout->addWidget(rigctld_);

    connect(&session_, &TrackingSession::changed, this, &TrackingPage::show_state);
    // The server is optional: without one, no signal is connected and the line reads off.
    if (server_) {
        connect(server_, &RigctlServer::changed, this, &TrackingPage::show_server);
    }
    show_state();
    show_server();
}

QLabel* TrackingPage::value_row(const char* name, const QString& caption) {
    auto* label = new QLabel(caption, this);
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(name));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A screen reader reads the value with what it is: the caption names it.
    const QString what = caption.trimmed().remove(u':').trimmed();
    value->setProperty("caption", what);
    value->setAccessibleName(what);
    value->setAccessibleDescription(what);
    const int row = grid_->rowCount();
    grid_->addWidget(label, row, 0);
    grid_->addWidget(value, row, 1);
    return value;
}

void TrackingPage::show_state() {
    const bool on = session_.tracking_on();
    on_->setEnabled(!on);
    off_->setEnabled(on);
    const tracking_data::Labels& l = session_.labels();
    // Each value is named by its caption and says its value with it.
    const auto show = [](QLabel* value, const QString& text) {
        value->setText(text);
        value->setAccessibleName(value->property("caption").toString() + QStringLiteral(": ") +
                                 text);
    };
    show(name_, l.name);
    show(azimuth_, l.azimuth);
    show(elevation_, l.elevation);
    show(downlink_, l.downlink);
    show(uplink_, l.uplink);
    show(downlink_mode_, l.downlink_mode);
    show(uplink_mode_, l.uplink_mode);
    show(note_, l.note);
    connected_->setText(session_.connection_text());
    range_->setText(session_.range_note());
}

void TrackingPage::show_server() {
    // "off" covers both no server at all and a server that is not listening.
    if (!server_ || !server_->listening()) {
        rigctld_->setText(QStringLiteral("rigctld server: off"));
        return;
    }
    rigctld_->setText(QStringLiteral("rigctld server: 127.0.0.1 port %1, %2 of %3 clients")
                          .arg(server_->port())
                          .arg(server_->client_count())
                          .arg(RigctlServer::max_clients));
}
