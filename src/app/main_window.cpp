#include "app/main_window.h"

#include "common/ui/accessible_names.h"
#include "panel/panel_logic.h"
#include "panel/ui/front_panel.h"
#include "panel/window_geometry.h"
#include "receiver/traffic_log.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <iterator>

namespace {

struct PageTab {
    Page page;
    const char* caption; // as the page control shows it, leading blanks and all
};
constexpr PageTab kPages[] = {
    {Page::Stations, " Stations"}, {Page::Preferred, "Preferred"}, {Page::Channels, "Channels"},
    {Page::Timer, "  Timer"},      {Page::Logbook, "LogBook"},     {Page::Spotter, "Spotter"},
    {Page::Tracking, "Tracking"},  {Page::Audio, "  Audio"},       {Page::Signal, "Signal"},
};

int index_of(Page page) {
    for (int i = 0; i < int(std::size(kPages)); ++i) {
        if (kPages[i].page == page) {
            return i;
        }
    }
    Q_UNREACHABLE();
    return 0;
}

} // namespace

MainWindow::MainWindow(ReceiverDisplay& display, PanelLogic& panel, TrafficLog& log, bool is_535,
                       QWidget* parent)
    : QWidget(parent), log_(log), logic_(panel) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Sondrel  ( v" SONDREL_VERSION " )"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
    setMinimumSize(CompactToggle::full_min_width, CompactToggle::full_min_height);
    resize(1000, 633);

    // Holds the keyboard focus so that key presses reach the window. Made
    // first, it comes first in the Tab order: the panel, the page tabs and
    // the page follow.
    focus_edit_ = new QLineEdit(this);
    focus_edit_->setObjectName(QStringLiteral("Edit1"));
    focus_edit_->setGeometry(840, 331, 0, 0);
    focus_edit_->setAccessibleName(QStringLiteral("Panel keyboard"));
    focus_edit_->setAccessibleDescription(
        QStringLiteral("Digits and the point type a frequency, Enter tunes it in kHz; F1 to F7 "
                       "choose the step, + and - tune a step, F8 to F12 step mode, AGC, "
                       "attenuator, bandwidth and noise blanker"));
    panel_ = new FrontPanel(display, panel, is_535, this);
    panel_->move(0, 0);
    connect(panel_, &FrontPanel::face_double_clicked, this, &MainWindow::toggle_compact);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("AdvOfficePager1"));
    pages_->setPalette(style()->standardPalette()); // the pages are not the black face
    for (const PageTab& tab : kPages) {
        auto* page = new QWidget;
        page->setAutoFillBackground(true);
        const int index = pages_->addTab(page, QString::fromLatin1(tab.caption));
        // The captions keep their leading blanks; a screen reader gets none.
        pages_->tabBar()->setAccessibleTabName(index, QString::fromLatin1(tab.caption).trimmed());
    }
    pages_->setCurrentIndex(0);
    // The page keys of Qt programs, wherever the focus is, a list included.
    const auto page_key = [this](const QKeySequence& keys, int step) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            const int count = pages_->count();
            pages_->setCurrentIndex((pages_->currentIndex() + step + count) % count);
        });
    };
    page_key(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    page_key(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);
    page_key(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    page_key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    page_key(QKeySequence(Qt::CTRL | Qt::Key_Backtab), -1);

    traffic_log_ = new QPlainTextEdit(this);
    traffic_log_->setObjectName(QStringLiteral("TrafficLog"));
    traffic_log_->setReadOnly(true);
    traffic_log_->setMaximumBlockCount(log.max_lines());
    traffic_log_->setGeometry(776, 8, 297, 164);
    traffic_log_->setVisible(log.debug());
    for (const QString& line : log.lines()) {
        traffic_log_->appendPlainText(line);
    }
    connect(&log_, &TrafficLog::appended, this, &MainWindow::append_log_line);

    connect(panel_, &FrontPanel::focus_home, this, &MainWindow::focus_home);

    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

bool MainWindow::owns(QObject* target) const {
    auto* w = qobject_cast<QWidget*>(target);
    return w && w->window() == this;
}

// A field where the user types: its digits and signs are its own. The hidden
// field that holds the window's focus is none.
bool MainWindow::is_text_field(const QWidget* w) const {
    if (!w || w == focus_edit_) {
        return false;
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(w)) {
        return !line->isReadOnly();
    }
    if (const auto* box = qobject_cast<const QComboBox*>(w)) {
        return box->isEditable();
    }
    return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           (qobject_cast<const QPlainTextEdit*>(w) &&
            !static_cast<const QPlainTextEdit*>(w)->isReadOnly());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && owns(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key the focused control ignores travels up to its parents: the
        // window handles it once, where it was first delivered.
        auto* target = static_cast<QWidget*>(watched);
        if (event == last_key_ && key->timestamp() == last_key_time_ && last_key_target_ &&
            target != last_key_target_ && target->isAncestorOf(last_key_target_)) {
            return false;
        }
        last_key_ = event;
        last_key_time_ = key->timestamp();
        last_key_target_ = target;
        const int code =
            PanelKeyboard::virtual_key(key->key(), key->modifiers() & Qt::KeypadModifier);
        return logic_.keyboard.key_down(code, is_text_field(QApplication::focusWidget()));
    }
    if (event->type() == QEvent::Wheel && owns(watched)) {
        // A wheel turn is a cursor key for the control with the focus; in the
        // hidden edit field it tunes a step.
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int dy = wheel->angleDelta().y();
        if (dy == 0) {
            return false;
        }
        QWidget* focus = QApplication::focusWidget();
        if (focus && focus->window() == this) {
            QKeyEvent key(QEvent::KeyPress, dy > 0 ? Qt::Key_Up : Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(focus, &key);
        }
        if (focus == focus_edit_) {
            logic_.steps.step_once(dy > 0 ? RadioCommands::Direction::Up
                                          : RadioCommands::Direction::Down);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::install_page(Page which, QWidget* content) {
    QWidget* page = pages_->widget(index_of(which));
    Q_ASSERT(page->layout() == nullptr); // one content a page
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    give_mnemonics(content); // the page's buttons answer to Alt and a letter
}

void MainWindow::show_page(Page page) {
    pages_->setCurrentIndex(index_of(page));
}

std::optional<Page> MainWindow::page_named(const QString& caption) {
    for (const PageTab& tab : kPages) {
        if (QString::fromLatin1(tab.caption)
                .trimmed()
                .compare(caption.trimmed(), Qt::CaseInsensitive) == 0) {
            return tab.page;
        }
    }
    return std::nullopt;
}

Page MainWindow::current_page() const {
    return kPages[std::max(0, pages_->currentIndex())].page;
}

void MainWindow::focus_home() {
    focus_edit_->setFocus();
}

void MainWindow::append_log_line(const QString& line) {
    traffic_log_->appendPlainText(line);
}

void MainWindow::show_at_start(const Settings& s) {
    setMinimumHeight(CompactToggle::start_min_height(s.vdim));
    // The traffic log sits right of the panel: in debug mode the window is
    // made wide enough to show it.
    const int width = log_.debug() ? std::max(s.hdim, debug_width) : s.hdim;
    // A settings file may hold any numbers: the window takes what fits the
    // screen it opens on, and that is what the close writes back.
    const QScreen* screen = QGuiApplication::screenAt(QPoint(s.hpos, s.vpos));
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect fitted = screen ? fit_window({s.hpos, s.vpos, width, s.vdim, false}, minimumSize(),
                                             screen->availableGeometry())
                                : QRect(s.hpos, s.vpos, width, s.vdim);
    resize(fitted.size());
    move(fitted.topLeft());
    if (s.maxi == 1) {
        showMaximized();
    } else {
        showNormal();
    }
    focus_edit_->setFocus();
}

WindowPlacement MainWindow::placement() const {
    // A maximised window stores the size it returns to.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    const QPoint frame = isMaximized() ? normal.topLeft() : pos();
    return {frame.x(), frame.y(), normal.width(), normal.height(), isMaximized()};
}

void MainWindow::toggle_compact() {
    if (isMaximized()) {
        showNormal();
    }
    const CompactToggle::Result r = compact_.toggle(width(), height());
    setMinimumSize(r.min_width, r.min_height);
    resize(r.width, r.height);
    update();
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        QTimer::singleShot(0, this, &MainWindow::first_frame); // once this paint is done
    }
    if (event->type() == QEvent::NonClientAreaMouseButtonDblClick) {
        toggle_compact();
        return true; // no maximise by the system
    }
    return QWidget::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (may_close_) {
        event->accept();
        return;
    }
    event->ignore();
    if (!shutdown_started_) {
        shutdown_started_ = true;
        setCursor(Qt::WaitCursor);
        emit shutdown_requested();
    }
}

void MainWindow::finish_close() {
    may_close_ = true;
    unsetCursor();
    close();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width() - 20;
    const int h = height() - 270;
    pages_->setVisible(h > 0);
    if (h > 0) {
        pages_->setGeometry(8, FrontPanel::panel_height, w, h);
    }
}
