/*
 * Builds the Spotter page's modal dialogs, each on the stack from a Frame with Send/Save and Quit
 * above a form group, and hands what the user typed to ClusterSession. Each function blocks in
 * exec until the dialog closes. The lambdas capture the function's locals by reference, and those
 * locals end when the function returns. Send DX stays open on a refusal and Setup stays until
 * Quit, while Announce and Command close once they have sent.
 */
#include "cluster/ui/spotter_dialogs.h"

#include "cluster/cluster_session.h"
#include "common/ui/combo_popup.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A fixed-size dialog with its two buttons in a toolbar row above a group.
struct Frame {
    // The dialog is a member, so it and every child widget are destroyed when the Frame leaves
    // scope at the end of each function.
    QDialog dialog;
    QFormLayout* form = nullptr;
    QPushButton* send = nullptr;
    QPushButton* quit = nullptr;

    Frame(const char* name, const QString& caption, const QString& group,
          const QString& send_caption, QWidget* parent)
        : dialog(parent) {
        dialog.setObjectName(QString::fromLatin1(name));
        dialog.setWindowTitle(caption);
        // CustomizeWindowHint switches off Qt's default title-bar hints, so only the title bar is
        // requested, on a fixed-size window.
        dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                              Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        auto* tools = new QHBoxLayout;
        send = new QPushButton(send_caption, &dialog);
        send->setObjectName(QStringLiteral("btn_send"));
        // autoDefault is off for both buttons, so Return in a line edit does not press them by
        // itself; each dialog wires Return on its own.
        send->setAutoDefault(false);
        quit = new QPushButton(QStringLiteral("Quit"), &dialog);
        quit->setObjectName(QStringLiteral("btn_quit"));
        quit->setAutoDefault(false);
        tools->addWidget(send);
        tools->addWidget(quit);
        tools->addStretch();
        auto* box = new QGroupBox(group, &dialog);
        form = new QFormLayout(box);
        auto* layout = new QVBoxLayout(&dialog);
        layout->addLayout(tools);
        layout->addWidget(box);
        // SetFixedSize makes the dialog follow its contents' size hint, so a label that is shown
        // or rewrapped resizes it.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        QObject::connect(quit, &QPushButton::clicked, &dialog, &QDialog::reject);
    }

    // A max_length of 0 or less leaves QLineEdit's default limit.
    QLineEdit* edit(const char* name, const QString& label, int max_length) {
        auto* e = new QLineEdit(&dialog);
        e->setObjectName(QString::fromLatin1(name));
        if (max_length > 0) {
            e->setMaxLength(max_length);
        }
        form->addRow(label, e);
        return e;
    }
};

// Enter in a memo sends instead of starting a new line.
class EnterSends : public QObject {
public:
    EnterSends(QPushButton* send, QObject* parent) : QObject(parent), send_(send) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Return and Enter, with any modifier, click Send and are swallowed, so the memo never
            // gets a line break from the keyboard. Every other event passes on.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                send_->click();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPushButton* send_;
};

} // namespace

namespace spotter_dialogs {

void send_dx(ClusterSession& session, QWidget* parent) {
    Frame f("frm_send_dx", QStringLiteral("Send DX "), QStringLiteral("New DX information"),
            QStringLiteral("Send"), parent);
    QLineEdit* call = f.edit("e_Call", QStringLiteral("Call:"), 10);
    QLineEdit* freq = f.edit("e_freq", QStringLiteral("Frequency: (kHz)"), 8);
    QLineEdit* comment = f.edit("e_comment", QStringLiteral("Comment:"), 40);
    // Return walks from call to frequency to comment. On the comment it sends only when call and
    // frequency are both filled, while the Send button sends regardless and lets session.send_dx
    // judge.
    QObject::connect(call, &QLineEdit::returnPressed, freq, [freq] { freq->setFocus(); });
    QObject::connect(freq, &QLineEdit::returnPressed, comment, [comment] { comment->setFocus(); });
    // The by-reference captures point at this function's locals, which exist until exec returns.
    QObject::connect(comment, &QLineEdit::returnPressed, &f.dialog, [&] {
        if (!call->text().isEmpty() && !freq->text().isEmpty()) {
            f.send->click();
        }
    });
    auto* refused = new QLabel(&f.dialog);
    refused->setObjectName(QStringLiteral("lbl_refused"));
    refused->setStyleSheet(QStringLiteral("color: #c00000"));
    refused->setWordWrap(true);
    refused->hide();
    f.form->addRow(refused);
    QObject::connect(f.send, &QPushButton::clicked, &f.dialog, [&] {
        // An empty string from send_dx means the spot went out; any other text is the reason it
        // was refused.
        const QString why = session.send_dx(call->text(), freq->text(), comment->text());
        if (why.isEmpty()) {
            f.dialog.accept();
            return;
        }
        // Said in the dialog, which stays for the correction.
        refused->setText(why);
        refused->show();
        // The frequency is focused with its text selected, so typing replaces it.
        freq->setFocus();
        freq->selectAll();
    });
    f.dialog.exec();
}

void announce(ClusterSession& session, QWidget* parent) {
    Frame f("frm_announce", QStringLiteral("Send Announce to All"), QStringLiteral("Announcement"),
            QStringLiteral("Send"), parent);
    auto* memo = new QPlainTextEdit(&f.dialog);
    memo->setObjectName(QStringLiteral("e_Comment"));
    memo->setTabChangesFocus(true);
    f.form->addRow(QStringLiteral("Announce: "), memo);
    // The filter is parented to the memo, so it is destroyed with it.
    memo->installEventFilter(new EnterSends(f.send, memo));
    // At most 100 characters.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString text = memo->toPlainText();
        // Typing or pasting past 100 characters cuts the text back to its first 100; pasting 120
        // characters keeps the first 100 and moves the cursor to the end. setPlainText fires
        // textChanged again, and that second pass finds 100 and stops.
        if (text.size() > 100) {
            memo->setPlainText(text.left(100));
            memo->moveCursor(QTextCursor::End);
        }
    });
    QObject::connect(f.send, &QPushButton::clicked, &f.dialog, [&] {
        // With an empty memo, Send does nothing and the dialog stays open.
        if (memo->toPlainText().isEmpty()) {
            return;
        }
        session.send_announcement(memo->toPlainText());
        f.dialog.accept();
    });
    f.dialog.exec();
}

void command(ClusterSession& session, QWidget* parent) {
    Frame f("frm_command", QStringLiteral("Send Command"), QString(), QStringLiteral("Send"),
            parent);
    QLineEdit* text = f.edit("e_command", QStringLiteral("Command:"), 40);
    // Return presses Send directly; an empty command is ignored and the dialog stays open.
    QObject::connect(text, &QLineEdit::returnPressed, f.send, &QPushButton::click);
    QObject::connect(f.send, &QPushButton::clicked, &f.dialog, [&] {
        if (text->text().isEmpty()) {
            return;
        }
        session.send_command(text->text());
        f.dialog.accept();
    });
    f.dialog.exec();
}

void setup(ClusterSession& session, QWidget* parent) {
    Frame f("frm_spotter_setup", QStringLiteral("Spotter Setup"), QString(), QStringLiteral("Save"),
            parent);
    f.send->setObjectName(QStringLiteral("btn_save"));
    const ClusterSession::Account a = session.account();
    QLineEdit* login = f.edit("e_Login", QStringLiteral("Your Login:"), 0);
    QLineEdit* password = f.edit("e_password", QStringLiteral("Your Password:"), 0);
    QLineEdit* server = f.edit("e_server", QStringLiteral("Server Name:"), 0);
    QLineEdit* port = f.edit("e_port", QStringLiteral("Server Port:"), 5);
    password->setEchoMode(QLineEdit::Password);
    login->setText(a.login.isEmpty() ? QStringLiteral("??") : a.login);
    password->setText(a.password.isEmpty() ? QStringLiteral("??") : a.password);
    server->setText(a.server.isEmpty() ? QStringLiteral("??") : a.server);
    port->setText(a.port.isEmpty() ? QStringLiteral("7300") : a.port);
    auto* kept = new QLabel(QStringLiteral("The password is kept in the desktop keyring, or "
                                           "where there is none in sondrel.ini readable by you "
                                           "only."),
                            &f.dialog);
    kept->setObjectName(QStringLiteral("lbl_kept"));
    kept->setWordWrap(true);
    f.form->addRow(kept);
    QObject::connect(f.send, &QPushButton::clicked, &f.dialog, [&] {
        // The whole dialog stays disabled until save_account calls back, which may be after other
        // events such as a keyring prompt.
        f.dialog.setEnabled(false);
        // The callback may come after exec has returned and the Frame, with its dialog and label,
        // is gone. The QPointer is null then, and the callback returns before touching either.
        QPointer<QDialog> dialog(&f.dialog);
        session.save_account({login->text(), password->text(), server->text(), port->text()},
                             [dialog, kept](const QString& where) {
                                 if (!dialog) {
                                     return;
                                 }
                                 // The dialog stays, saying where the password went, until Quit.
                                 kept->setText(where.isEmpty()
                                                   ? QStringLiteral("The password was not saved.")
                                                   : QStringLiteral("Saved. Password kept in ") +
                                                         where + u'.');
                                 dialog->setEnabled(true);
                                 kept->setFocus();
                             });
    });
    f.dialog.exec();
}

} // namespace spotter_dialogs
