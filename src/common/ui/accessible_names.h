#pragma once

class QApplication;
class QWidget;

// Editors inside other controls (the text field of an editable list or of a
// time or number box) are separate objects to a screen reader: each gets
// the name of its owner, taken from the owner's own name or from the label
// that names it.
void complete_accessible_names(QWidget* root);

// Does that for every window when it is first shown.
void complete_accessible_names_of_windows(QApplication& app);
