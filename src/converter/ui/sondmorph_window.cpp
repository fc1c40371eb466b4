/*
 * Builds the converter's one window around a Sondmorph and keeps it in step through the logic's
 * signals. The buttons call the logic; table_changed redraws the grid, busy_changed locks the
 * buttons, status_changed sets the label and progress shows or hides the bar. Each button first
 * pushes the checked radio buttons of the three default groups to the logic, so a conversion uses
 * the choices on screen at the moment of the click. showEvent checks the first item of each group
 * each time the window is shown.
 */
#include "converter/ui/sondmorph_window.h"

#include "converter/schedule_converter.h"
#include "converter/sondmorph.h"
#include "converter/ui/table_rows_model.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>

SondmorphWindow::SondmorphWindow(Sondmorph& logic, QWidget* parent)
    : QWidget(parent), logic_(logic), model_(new TableRowsModel(this)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Sondmorph V2.0"));
    resize(1100, 640);

    auto* side = new QWidget(this);
    auto* side_layout = new QVBoxLayout(side);
    side_layout->setContentsMargins(0, 0, 0, 0);

    auto* functions = new QGroupBox(QStringLiteral(" Functions "), side);
    functions->setObjectName(QStringLiteral("GroupBox1"));
    auto* function_layout = new QVBoxLayout(functions);
    // Creates, lays out and records each function button; buttons_ is the list that set_busy
    // enables and disables.
    const auto button = [&](const char* name, const QString& caption,
                            const std::function<void()>& action) {
        auto* b = new QPushButton(caption, functions);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption.trimmed()); // the captions keep their blanks
        function_layout->addWidget(b);
        buttons_.append(b);
        // push_defaults runs before every action, so the logic never converts with choices older
        // than the ones on screen.
        connect(b, &QPushButton::clicked, this, [this, action] {
            push_defaults();
            action();
        });
        return b;
    };
    button("btn_eibi", QStringLiteral(" EIBI (CSV)"), [this] { logic_.convert_eibi(); });
    button("btn_hfcc", QStringLiteral(" HFCC (TXT)"), [this] { logic_.convert_hfcc(); });
    button("btn_naswa", QStringLiteral("SWSkeds (TXT)"), [this] { logic_.convert_swskeds(); });
    button("btn_2XLS", QStringLiteral("Save to SDN (XLS)"), [this] { logic_.save_workbook(); });
    QPushButton* exit = button("btn_exit", QStringLiteral("Exit"), [this] { logic_.clear(); });
    // Exit has two slots: Qt calls them in connection order, so the logic is cleared first and the
    // window then closes.
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    side_layout->addWidget(functions);

    // add_group adds each box through parent->layout(), so side_layout must already exist, as it
    // does from its creation above.
    mode_ = add_group("rg_modo", QStringLiteral(" Default Mode "),
                      schedule_converter::mode_choices(), side);
    bandwidth_ = add_group("rg_bw", QStringLiteral(" Default Bandwidth "),
                           schedule_converter::bandwidth_choices(), side);
    agc_ = add_group("rg_AGC", QStringLiteral(" Default AGC  "), schedule_converter::agc_choices(),
                     side);
    side_layout->addStretch(1);

    // Stays hidden until a progress signal arrives with a maximum above 0.
    progress_ = new QProgressBar(side);
    progress_->setObjectName(QStringLiteral("ProgressBar1"));
    progress_->hide();
    side_layout->addWidget(progress_);

    grid_ = new QTableView(this);
    grid_->setAccessibleName(QStringLiteral("Converted stations"));
    // Without tab navigation inside the grid, Tab moves the focus on to the next widget instead of
    // to the next cell.
    grid_->setTabKeyNavigation(false);
    grid_->setObjectName(QStringLiteral("grid2"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(true);
    // Rows are the font's height plus 4 pixels tall.
    grid_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lbl_status"));
    status_->setAccessibleName(QStringLiteral("Status"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* right = new QVBoxLayout;
    right->addWidget(grid_, 1);
    right->addWidget(status_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(side);
    layout->addLayout(right, 1);

    connect(&logic_, &Sondmorph::table_changed, this, &SondmorphWindow::show_table);
    connect(&logic_, &Sondmorph::busy_changed, this, &SondmorphWindow::set_busy);
    connect(&logic_, &Sondmorph::status_changed, status_, &QLabel::setText);
    // Maximum 0, as set_busy(false) sends with progress(0, 0), hides the bar; any positive maximum
    // shows it.
    connect(&logic_, &Sondmorph::progress, this, [this](int value, int maximum) {
        progress_->setVisible(maximum > 0);
        progress_->setMaximum(maximum);
        progress_->setValue(value);
    });
    // Fills the grid from the logic's starting table before the first conversion.
    show_table();
}

QButtonGroup* SondmorphWindow::add_group(const char* name, const QString& caption,
                                         const QStringList& items, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    auto* group = new QButtonGroup(box);
    auto* box_layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        // The id is the item's index, which set_defaults turns back into a choice of the same
        // list.
        group->addButton(radio, i);
        box_layout->addWidget(radio);
    }
    parent->layout()->addWidget(box);
    return group;
}

void SondmorphWindow::showEvent(QShowEvent* event) {
    for (QButtonGroup* group : {mode_, bandwidth_, agc_}) {
        group->button(0)->setChecked(true);
    }
    QWidget::showEvent(event);
}

void SondmorphWindow::push_defaults() {
    logic_.set_defaults(mode_->checkedId(), bandwidth_->checkedId(), agc_->checkedId());
}

void SondmorphWindow::show_table() {
    model_->set_table(logic_.table());
    grid_->resizeColumnsToContents();
    for (int c = 0; c < model_->columnCount(); ++c) {
        // The Notes column gets 30 extra pixels, every other column 10.
        const bool notes = model_->headerData(c, Qt::Horizontal) == QLatin1String("Notes");
        grid_->setColumnWidth(c, grid_->columnWidth(c) + (notes ? 30 : 10));
    }
}

void SondmorphWindow::set_busy(bool busy) {
    for (QPushButton* b : buttons_) {
        b->setEnabled(!busy);
    }
    if (busy) {
        // Override cursors stack, so each busy true must be matched by a false, as Sondmorph pairs
        // its set_busy calls.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}
