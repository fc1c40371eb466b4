#include "../stations/station_fixture.h"
#include "cluster/cluster_session.h"
#include "cluster/secret_store.h"
#include "settings/settings_store.h"
#include "support/fake_node.h"

#include <QFile>
#include <gtest/gtest.h>
#include <map>

namespace {

// A keyring for the test: present or not; refused says what it answers
// when it does not keep a password.
class FakeSecrets final : public SecretStore {
public:
    explicit FakeSecrets(bool available, QString refused = {})
        : available_(available), refused_(std::move(refused)) {}
    void read(const QString& key, ReadDone done) override {
        const auto it = kept.find(key);
        done(it == kept.end() ? std::nullopt : std::optional<QString>(it->second), available_);
    }
    void write(const QString& key, const QString& secret, WriteDone done) override {
        if (available_) {
            kept[key] = secret;
        }
        done(available_, available_ ? QString() : refused_);
    }
    std::map<QString, QString> kept;

private:
    bool available_;
    QString refused_;
};

struct SessionRig : StationFixture {
    explicit SessionRig(bool keyring, const QString& refused = {}) : secrets(keyring, refused) {}
    QString ini_text() {
        QFile f(ini);
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    QString ini = dir.filePath("sondrel.ini");
    SettingsStore settings{ini};
    FakeSecrets secrets;
    ClusterSession session{receiver, prompt, log, lists, settings, secrets};
};

// The password goes to the keyring and out of the file; the login uses it.
TEST(ClusterSession, ThePasswordIsKeptInTheKeyring) {
    FakeNode node;
    SessionRig rig(true);
    QString kept;
    rig.session.save_account({"EA5XX", "s3cret", "127.0.0.1", QString::number(node.port())},
                             [&](const QString& where) { kept = where; });
    EXPECT_EQ(kept, "the desktop keyring");
    EXPECT_FALSE(rig.ini_text().contains("s3cret"));
    EXPECT_TRUE(rig.ini_text().contains("login=EA5XX"));
    rig.session.connect_to_node();
    ASSERT_TRUE(wait_until([&] { return node.peer != nullptr; }, 3000));
    node.say("login: ");
    ASSERT_TRUE(node.got_contains("EA5XX\r\n"));
    node.say("password: ");
    ASSERT_TRUE(node.got_contains("s3cret\r\n"));
    EXPECT_FALSE(rig.log.lines().join('\n').contains("s3cret")) << "never logged";

    // A spot whose frequency is not a number of kHz is refused, with why.
    for (const char* bad : {"abc", "", "7040,0x", "-5", "inf"}) {
        EXPECT_EQ(rig.session.send_dx("ERT", bad, "test"),
                  QString("The frequency \"%1\" is not a number of kHz, such as 7040.0").arg(bad))
            << bad;
    }
    EXPECT_EQ(rig.session.send_dx("K1AB", " 7040.0", "loud"), "");
    ASSERT_TRUE(node.got_contains("dx K1AB 7040.0 loud\r\n"));
    EXPECT_FALSE(node.got.contains("dx ERT")) << "nothing of the refused ones went out";
}

// No keyring: the file keeps it, readable by its owner only, also after the
// save at close.
TEST(ClusterSession, WithoutAKeyringTheFileIsTheOwnersOnly) {
    SessionRig rig(false);
    QString kept;
    rig.session.save_account({"EA5XX", "s3cret", "dxc.example.org", "7300"},
                             [&](const QString& where) { kept = where; });
    EXPECT_EQ(kept, "sondrel.ini, readable by you only");
    EXPECT_TRUE(rig.ini_text().contains("password=s3cret"));
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(rig.ini) & others, 0);
    EXPECT_TRUE(QFile::permissions(rig.ini) & QFile::ReadOwner);
    ASSERT_TRUE(rig.settings.save_window_and_volumes(10, 10, 10, {}));
    EXPECT_EQ(QFile::permissions(rig.ini) & others, 0) << "the save at close keeps them";
    EXPECT_EQ(rig.session.account().password, "s3cret");

    // A keyring that asked to be made and was told Cancel: the file keeps
    // the password, and the words say so and why.
    SessionRig declined(false, "User declined the creation of a keyring");
    declined.session.save_account({"EA5XX", "s3cret", "dxc.example.org", "7300"},
                                  [&](const QString& where) { kept = where; });
    EXPECT_EQ(kept, "sondrel.ini, readable by you only (the desktop keyring did not keep it: User "
                    "declined the creation of a keyring)");

    // Missing keys: the configuration error, no connection.
    SessionRig empty(false);
    empty.session.connect_to_node();
    ASSERT_EQ(empty.prompt.notices.size(), 1);
    EXPECT_EQ(empty.prompt.notices.last().instruction, "Spotter configuration error!");
    EXPECT_EQ(empty.prompt.notices.last().content, "Please check sondrel.ini");
}

} // namespace
