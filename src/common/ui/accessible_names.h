#pragma once

class QApplication;
class QWidget;

// Editors inside other controls (the text field of an editable list or of a
// time or number box) are separate objects to a screen reader: each gets
// the name of its owner, taken from the owner's own name or from the label
// that names it.
void complete_accessible_names(QWidget* root);

// Gives the dialog's buttons, check boxes and radio buttons an Alt+letter:
// each the first letter of its caption not yet taken in the dialog. Captions
// that have one keep it.
void give_mnemonics(QWidget* dialog);

// Does both for every window when it is shown (mnemonics for dialogs; the
// message boxes have their own).
void complete_accessible_names_of_windows(QApplication& app);
