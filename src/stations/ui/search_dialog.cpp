/*
 * Edits a SearchFilter: two equality filters joined by AND or OR, a "like" filter, and an on-air
 * filter by UTC time with an Active part. A check box click first copies every text, index and
 * time field into the filter with take_state, then calls the filter's setter. The filter's changed
 * signal runs show_state, which writes the check states back and enables the fields that belong to
 * them, so the filter's rules decide which boxes end up checked. Apply copies the fields and
 * closes only if the filter applies; Back calls the filter's back and rejects.
 */
#include "stations/ui/search_dialog.h"

#include "common/prompt.h"
#include "common/ui/combo_popup.h"
#include "stations/search_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The helper gives each check box its caption and its object name.
QCheckBox* check(const char* name, const QString& caption, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

} // namespace

SearchDialog::SearchDialog(SearchFilter& filter, Prompt& prompt, QWidget* parent)
    : QDialog(parent), filter_(filter), prompt_(prompt) {
    setObjectName(QStringLiteral("Tform_search"));
    setWindowTitle(QStringLiteral("Search Station "));
    // The filter's on-air time starts at the current UTC time, and the show_state call at the end
    // of the constructor copies it into the time field.
    filter_.on_air_time = QDateTime::currentDateTimeUtc().time();

    auto* equality = new QGroupBox(this);
    auto* grid = new QGridLayout(equality);
    row1_ = equality_row(1, equality);
    row2_ = equality_row(2, equality);
    and_ = check("check_and", QStringLiteral("AND"), equality);
    or_ = check("check_or", QStringLiteral("OR"), equality);
    int r = 0;
    // The two filter rows sit on grid rows 0 and 2, and grid row 1 holds the AND and OR boxes
    // across columns 2 to 4 between them.
    for (const EqualityRow* row : {&row1_, &row2_}) {
        grid->addWidget(row->on, r, 0);
        grid->addWidget(new QLabel(QStringLiteral("BY :"), equality), r, 1);
        grid->addWidget(row->field, r, 2);
        grid->addWidget(new QLabel(QStringLiteral("="), equality), r, 3);
        grid->addWidget(row->value, r, 4);
        r += 2;
    }
    auto* combination = new QHBoxLayout;
    combination->addWidget(and_);
    combination->addWidget(or_);
    combination->addStretch();
    grid->addLayout(combination, 1, 2, 1, 3);

    auto* like = new QGroupBox(this);
    auto* like_row = new QHBoxLayout(like);
    filter3_ = check("check_filter3", QStringLiteral("Filter 3"), like);
    like_field_ = pick_list("combo_like_field", SearchFilter::like_fields(), like);
    like_text_ = new QLineEdit(like);
    like_text_->setObjectName(QStringLiteral("edit_like"));
    like_row->addWidget(filter3_);
    like_row->addWidget(new QLabel(QStringLiteral("BY :"), like));
    like_row->addWidget(like_field_);
    auto* like_label = new QLabel(QStringLiteral("Like"), like);
    like_label->setBuddy(like_text_);
    like_row->addWidget(like_label);
    like_row->addWidget(like_text_);

    auto* air = new QGroupBox(this);
    auto* air_grid = new QGridLayout(air);
    on_air_ = check("check_on_air", QStringLiteral("Show On-Air stations"), air);
    time_ = new QTimeEdit(air);
    time_->setObjectName(QStringLiteral("time_on_air"));
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* now = new QPushButton(QStringLiteral("Now"), air);
    now->setObjectName(QStringLiteral("btn_now"));
    and_field_ = pick_list("combo_and_field", SearchFilter::on_air_fields(), air);
    active_ = check("check_active", QStringLiteral("Active"), air);
    contain_ = new QLineEdit(air);
    contain_->setObjectName(QStringLiteral("edit_contain"));
    show_all_ =
        check("check_show_all", QStringLiteral("Show all stations matching search criteria"), air);
    air_grid->addWidget(on_air_, 0, 0, 1, 2);
    auto* time_label = new QLabel(QStringLiteral("Time (UTC) :"), air);
    time_label->setBuddy(time_);
    air_grid->addWidget(time_label, 1, 0);
    air_grid->addWidget(time_, 1, 1);
    air_grid->addWidget(now, 1, 2);
    air_grid->addWidget(new QLabel(QStringLiteral("And :"), air), 2, 0);
    air_grid->addWidget(and_field_, 2, 1);
    air_grid->addWidget(active_, 2, 2);
    auto* contain_label = new QLabel(QStringLiteral("Contain :"), air);
    contain_label->setBuddy(contain_);
    air_grid->addWidget(contain_label, 3, 0);
    air_grid->addWidget(contain_, 3, 1, 1, 2);
    air_grid->addWidget(show_all_, 4, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    auto* apply_button = new QPushButton(QStringLiteral("Apply "), this);
    apply_button->setObjectName(QStringLiteral("btn_apply"));
    apply_button->setAccessibleName(QStringLiteral("Apply")); // the caption keeps its blank
    auto* back = new QPushButton(QStringLiteral("Back"), this);
    back->setObjectName(QStringLiteral("btn_back"));
    buttons->addWidget(apply_button);
    buttons->addWidget(back);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(equality);
    layout->addWidget(like);
    layout->addWidget(air);

    // The check boxes go to the filter, whose rules tie them together.
    connect(row1_.on, &QCheckBox::clicked, this,
            [this](bool on) { take_state(), filter_.set_filter(1, on); });
    // Here and in each box below, the comma operator runs take_state before the setter, so the
    // filter has the current texts and indices when its rules run.
    connect(row2_.on, &QCheckBox::clicked, this,
            [this](bool on) { take_state(), filter_.set_filter(2, on); });
    connect(filter3_, &QCheckBox::clicked, this,
            [this](bool on) { take_state(), filter_.set_filter3(on); });
    connect(on_air_, &QCheckBox::clicked, this,
            [this](bool on) { take_state(), filter_.set_on_air(on); });
    connect(and_, &QCheckBox::clicked, this,
            [this](bool on) { take_state(), filter_.set_and(on); });
    // show_state sets OR to the opposite of use_and and AND to use_and, so the two boxes always
    // show opposite states.
    connect(or_, &QCheckBox::clicked, this, [this](bool on) { take_state(), filter_.set_or(on); });
    connect(active_, &QCheckBox::clicked, this,
            [this](bool on) { take_state(), filter_.set_active(on); });
    // Now changes only the time field; the filter gets the new time at the next take_state.
    connect(now, &QPushButton::clicked, this,
            [this] { time_->setTime(QDateTime::currentDateTimeUtc().time()); });
    connect(apply_button, &QPushButton::clicked, this, &SearchDialog::apply);
    connect(back, &QPushButton::clicked, this, [this] {
        filter_.back();
        reject();
    });
    connect(&filter_, &SearchFilter::changed, this, &SearchDialog::show_state);
    // Called once here, so the widgets start from the filter's state.
    show_state();
}

// The dialog is made before the databases open: its value lists are filled
// when it is first shown.
void SearchDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    for (const EqualityRow* row : {&row1_, &row2_}) {
        // A value list is filled only while it is empty, so a list filled earlier is kept. A field
        // whose values come back empty is tried again at the next show.
        if (row->value->count() == 0) {
            fill_values(*row);
        }
    }
}

SearchDialog::EqualityRow SearchDialog::equality_row(int which, QWidget* parent) {
    // Any which other than 1 gets the Filter 2 names and captions.
    EqualityRow row{check(which == 1 ? "check_filter1" : "check_filter2",
                          which == 1 ? QStringLiteral("Filter 1") : QStringLiteral("Filter 2"),
                          parent),
                    pick_list(which == 1 ? "combo_field1" : "combo_field2",
                              SearchFilter::equality_fields(), parent),
                    pick_list(which == 1 ? "combo_value1" : "combo_value2", {}, parent)};
    row.value->setEditable(true);
    row.value->setInsertPolicy(QComboBox::NoInsert);
    const QString filter = which == 1 ? QStringLiteral("Filter 1") : QStringLiteral("Filter 2");
    row.field->setAccessibleName(filter + QStringLiteral(" by"));
    row.value->setAccessibleName(filter + QStringLiteral(" value"));
    row.value->lineEdit()->setAccessibleName(filter + QStringLiteral(" value"));
    QComboBox* value = row.value;
    // When editing finishes, the typed value is put in upper case, so "bbc" becomes "BBC".
    connect(value->lineEdit(), &QLineEdit::editingFinished, value,
            [value] { value->setEditText(value->currentText().toUpper()); });
    // The row is copied by value, but it holds only widget pointers, so a later change of field
    // refills this row's own value box.
    connect(row.field, &QComboBox::currentIndexChanged, this, [this, row] { fill_values(row); });
    return row;
}

void SearchDialog::fill_values(const EqualityRow& row) {
    const int field = row.field->currentIndex();
    // The list is cleared before the new values are added, and the preset is set last, because
    // adding items to the emptied editable box would otherwise put the first item's text in the
    // edit field.
    row.value->clear();
    row.value->addItems(filter_.values_for(field));
    row.value->setEditText(filter_.preset_for(field));
}

void SearchDialog::show_state() {
    // The blocker silences each box's signals while show_state sets it from the filter.
    const auto set = [](QCheckBox* c, bool on) {
        const QSignalBlocker quiet(c);
        c->setChecked(on);
    };
    set(row1_.on, filter_.filter1.on);
    set(row2_.on, filter_.filter2.on);
    set(and_, filter_.use_and);
    set(or_, !filter_.use_and);
    set(filter3_, filter_.filter3);
    set(on_air_, filter_.on_air);
    set(active_, filter_.active);
    set(show_all_, filter_.show_all);
    // The field and value boxes of each row follow the check state just set from the filter.
    for (const EqualityRow* row : {&row1_, &row2_}) {
        row->field->setEnabled(row->on->isChecked());
        row->value->setEnabled(row->on->isChecked());
    }
    like_field_->setEnabled(filter_.filter3);
    like_text_->setEnabled(filter_.filter3);
    and_field_->setEnabled(filter_.active);
    contain_->setEnabled(filter_.active);
    // With Active off, the field returns to the first entry and the text is cleared, so the next
    // take_state copies index 0 and empty text into the filter.
    if (!filter_.active) {
        and_field_->setCurrentIndex(0);
        contain_->clear();
    }
    time_->setTime(filter_.on_air_time);
}

// Only texts, indices, the time and Show all are copied here. The other check states reach the
// filter through its setters alone.
void SearchDialog::take_state() {
    filter_.filter1.field = row1_.field->currentIndex();
    filter_.filter1.value = row1_.value->currentText();
    filter_.filter2.field = row2_.field->currentIndex();
    filter_.filter2.value = row2_.value->currentText();
    filter_.like_field = like_field_->currentIndex();
    filter_.like_text = like_text_->text();
    filter_.on_air_time = time_->time();
    filter_.and_field = and_field_->currentIndex();
    filter_.contain = contain_->text();
    // Show all has no click handler of its own, so the filter learns its state only here.
    filter_.show_all = show_all_->isChecked();
}

void SearchDialog::apply() {
    take_state();
    QString error;
    if (!filter_.apply(&error)) {
        TaskDialog message;
        message.icon = PromptIcon::Error;
        message.instruction = error;
        prompt_.task(message);
        return; // the dialog stays open
    }
    // The dialog accepts 100 ms later, through a timer tied to the dialog, so the accept does not
    // run if the dialog is destroyed first.
    QTimer::singleShot(100, this, &QDialog::accept);
}
