#include "support/wait.h"
#include "tracking/tracking_link.h"

#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

// A feeder over loopback: its lines arrive as updates, in pieces or whole;
// a second feeder is turned away; the first one's going is told.
TEST(TrackingLink, OneFeederItsLinesAndItsGoing) {
    TrackingLink link;
    QString error;
    ASSERT_TRUE(link.listen(0, &error)) << error.toStdString();
    QStringList updates;
    QList<bool> feeder;
    QObject::connect(&link, &TrackingLink::update, [&](const QString& l) { updates.append(l); });
    QObject::connect(&link, &TrackingLink::feeder_changed, [&](bool c) { feeder.append(c); });

    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, link.port());
    ASSERT_TRUE(first.waitForConnected(3000));
    ASSERT_TRUE(wait_until([&] { return link.feeder_connected(); }, 3000));
    first.write("SN\"AO-7\" DN145975");
    first.flush();
    run_events_for(30);
    first.write("000 DMUSB\r\n\r\nAZ1\n");
    ASSERT_TRUE(wait_until([&] { return updates.size() == 3; }, 3000));
    EXPECT_EQ(updates, (QStringList{"SN\"AO-7\" DN145975000 DMUSB", "", "AZ1"}));

    QTcpSocket second;
    second.connectToHost(QHostAddress::LocalHost, link.port());
    ASSERT_TRUE(second.waitForConnected(3000));
    ASSERT_TRUE(
        wait_until([&] { return second.state() == QAbstractSocket::UnconnectedState; }, 3000));
    EXPECT_TRUE(link.feeder_connected()) << "the first one stays";

    first.disconnectFromHost();
    ASSERT_TRUE(wait_until([&] { return !link.feeder_connected(); }, 3000));
    EXPECT_EQ(feeder, (QList<bool>{true, false}));
}

// A feeder that went silent does not hold the only place: the next
// tracking program takes it over, and its lines are the ones taken.
TEST(TrackingLink, ASilentFeederGivesItsPlaceUp) {
    TrackingLink link;
    link.set_idle_ms(300);
    QString error;
    ASSERT_TRUE(link.listen(0, &error)) << error.toStdString();
    QStringList updates;
    QObject::connect(&link, &TrackingLink::update, [&](const QString& l) { updates.append(l); });

    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, link.port());
    ASSERT_TRUE(idle.waitForConnected(3000));
    ASSERT_TRUE(wait_until([&] { return link.feeder_connected(); }, 3000));
    run_events_for(400);

    QTcpSocket next;
    next.connectToHost(QHostAddress::LocalHost, link.port());
    ASSERT_TRUE(next.waitForConnected(3000));
    ASSERT_TRUE(
        wait_until([&] { return idle.state() == QAbstractSocket::UnconnectedState; }, 3000));
    next.write("SNX DN7000000\n");
    ASSERT_TRUE(wait_until([&] { return updates == QStringList{"SNX DN7000000"}; }, 3000));
    EXPECT_EQ(next.state(), QAbstractSocket::ConnectedState);
}

} // namespace
