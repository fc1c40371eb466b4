/*
 * Lays out the Spotter page: the spot grid inherited from ListPage, the cluster message pane below
 * it, and a toolbar whose buttons call ClusterSession or open the spotter dialogs. The session
 * drives the page back. changed makes the page re-read which buttons may be used, pane_line
 * appends a coloured line, and clear_pane empties the pane. Activating a grid row asks the session
 * to tune.
 */
#include "cluster/ui/spotter_page.h"

#include "cluster/cluster_session.h"
#include "cluster/ui/spotter_dialogs.h"
#include "stations/list_model.h"
#include "stations/station_lists.h"
#include "stations/ui/list_grid.h"

#include <QFontDatabase>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextEdit>

namespace {
// Announcements are red, propagation bulletins magenta, and spots and every other kind blue.
QColor colour_of(cluster_text::Kind kind) {
    switch (kind) {
    case cluster_text::Kind::Announcement:
        return Qt::red;
    case cluster_text::Kind::Propagation:
        return QColor(0xff, 0x00, 0xff);
    default:
        return Qt::blue;
    }
}
} // namespace

SpotterPage::SpotterPage(ClusterSession& session, StationLists& lists, QWidget* parent)
    : ListPage("Pager_spotter", QStringLiteral("Spot list"), lists.list(ListLayout::Id::Spots),
               QColor(0xcc, 0xff, 0xff), parent),
      session_(session) {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    grid()->setFont(fixed);
    pane_ = new QTextEdit(this);
    pane_->setObjectName(QStringLiteral("RichEdit1"));
    pane_->setAccessibleName(QStringLiteral("Cluster messages"));
    pane_->setReadOnly(true);
    pane_->setFont(fixed);
    // Past 5000 blocks, the oldest lines are dropped from the top of the document.
    pane_->document()->setMaximumBlockCount(5000); // a long session stays small

    connect_ = tool("btnConnect", QStringLiteral("Connect"));
    disconnect_ = tool("btnDisconnect", QStringLiteral("Disconnect"));
    QPushButton* send_dx = tool("btn_SendDX", QStringLiteral("Send DX"));
    QPushButton* announce = tool("btn_Announce", QStringLiteral("Send Msg"));
    QPushButton* get = tool("btn_getAnnounce", QStringLiteral("Get Msg"));
    QPushButton* clear = tool("btn_delAnnounce", QStringLiteral("Clear Msg"));
    QPushButton* command = tool("btn_sendCmd", QStringLiteral("Send Cmd"));
    setup_ = tool("btn_Setup", QStringLiteral("Setup"));
    // These five are enabled and disabled together by the session's `sending` flag in show_state.
    sending_ = {send_dx, announce, get, clear, command};

    connect(connect_, &QPushButton::clicked, &session_, &ClusterSession::connect_to_node);
    connect(disconnect_, &QPushButton::clicked, &session_, &ClusterSession::disconnect_from_node);
    connect(send_dx, &QPushButton::clicked, this,
            [this] { spotter_dialogs::send_dx(session_, this); });
    connect(announce, &QPushButton::clicked, this,
            [this] { spotter_dialogs::announce(session_, this); });
    connect(get, &QPushButton::clicked, &session_, &ClusterSession::get_announcements);
    connect(clear, &QPushButton::clicked, pane_, &QTextEdit::clear);
    connect(command, &QPushButton::clicked, this,
            [this] { spotter_dialogs::command(session_, this); });
    connect(setup_, &QPushButton::clicked, this,
            [this] { spotter_dialogs::setup(session_, this); });
    connect(&session_, &ClusterSession::changed, this, &SpotterPage::show_state);
    connect(&session_, &ClusterSession::clear_pane, pane_, &QTextEdit::clear);
    connect(&session_, &ClusterSession::pane_line, this,
            [this](const QString& text, cluster_text::Kind kind) { add_line(text, int(kind)); });
    connect(grid(), &ListGrid::activated_row, &session_, &ClusterSession::tune);
    // The newest spot in sight.
    connect(grid()->model(), &QAbstractItemModel::modelReset, this,
            [this] { grid()->scrollToBottom(); });
    // Run once so that the buttons match the session before its first change.
    show_state();
}

void SpotterPage::add_line(const QString& text, int kind) {
    // The colour is set before the append so that the new line is drawn in it.
    pane_->setTextColor(colour_of(cluster_text::Kind(kind)));
    pane_->append(text);
    // The cursor is put back at the end and scrolled into view, so the newest line shows.
    pane_->moveCursor(QTextCursor::End);
    pane_->ensureCursorVisible();
}

void SpotterPage::resizeEvent(QResizeEvent* event) {
    ListPage::resizeEvent(event);
    // The spots above, the messages below, sharing the list's place above
    // the toolbar.
    const int h = grid()->height();
    grid()->setGeometry(5, 5, width() - 10, h / 2);
    pane_->setGeometry(5, 5 + h / 2 + 4, width() - 10, h - h / 2 - 4);
}

void SpotterPage::show_state() {
    // Only reads the session's Buttons; which buttons apply is decided by the session.
    const ClusterSession::Buttons& b = session_.buttons();
    connect_->setEnabled(b.connect);
    disconnect_->setEnabled(b.disconnect);
    for (QPushButton* s : sending_) {
        s->setEnabled(b.sending);
    }
    setup_->setEnabled(b.setup);
}
